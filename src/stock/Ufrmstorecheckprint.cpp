/*
 * Builds the printable count sheet of one store. The store combo box and the grouping tree set a
 * store id and a filter predicate; load() turns them into SQL through statement() and reopens
 * m_sheet, which both the grid and the report output read. showEvent does the one-time setup in
 * this order: grid looks, maximizing inside an MDI frame, the first grouping, the store list, the
 * saved column layout and the first load. Clearing rows changes only the dataset, and closing
 * tells the main window.
 */
#include "Ufrmstorecheckprint.h"

#include "groupingtree.h"

#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "framework/gridexport.h"
#include "framework/waitcursor.h"

#include "core/database.h"
#include "host/hostservices.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pk;

namespace {

// Key of this grid's saved rows in Dit_Grid; it is also handed to the column editor as its
// parameter.
const QString LayoutName = QStringLiteral("printCheckGoods");

// The list order gives the radio button ids 0 to 4, so build(0) in showEvent starts with grouping
// by type.
QList<Grouping> groupings()
{
    using namespace goodsgrouping;
    return {byType(), byUnit(), bySize(), byLocation(), byVendor()};
}

// Field names must match the aliases in statement(); the aliases Name and Name_1 keep apart the
// type name and the location name, which both come from a Name column.
QList<GridColumn> sheetColumns()
{
    return {{QStringLiteral("S_Name"), QStringLiteral("仓库"), 80},
            {QStringLiteral("Name"), QStringLiteral("类型"), 80},
            {QStringLiteral("Name_1"), QStringLiteral("货位"), 80},
            {QStringLiteral("G_ID"), QStringLiteral("编号"), 80},
            {QStringLiteral("G_BarCode"), QStringLiteral("条码"), 110},
            {QStringLiteral("G_Name"), QStringLiteral("货品名称"), 180},
            {QStringLiteral("G_UnitRate"), QStringLiteral("规格"), 70},
            {QStringLiteral("G_Unit"), QStringLiteral("单位"), 40},
            {QStringLiteral("S_Sum"), QStringLiteral("库存"), 70},
            {QStringLiteral("Amount"), QStringLiteral("盘点"), 70}};
}

} // namespace

TFrmStoreCheckPrint::TFrmStoreCheckPrint(QWidget *parent)
    : TFBaseCom(parent)
    , m_sheet(host().DBCon())
{
    setWindowTitle(QStringLiteral("打印盘点货品"));
    setWindowFlag(Qt::Window);
    resize(900, 560);
    m_sheet.setObjectName(QStringLiteral("Query"));

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_CheckGoods"));
    m_grid->setDataset(&m_sheet);
    m_grid->setColumns(sheetColumns());
    // The report output uses the same dataset and model as the grid, so prints follow what is
    // shown, without the rows that were struck off.
    setReportData(&m_sheet, m_grid->datasetModel());

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *menu = new QMenu(this);
    CommandBar commands(this, toolBar, menu);
    commands.add({QStringLiteral("清除"), QStringLiteral("清除当前货品"), QString(), QStringLiteral("Clear"), 0, {}, QStyle::SP_DialogDiscardButton},
                 [this] { sbt_ClearClick(); });
    commands.add({QStringLiteral("全部清除"), QStringLiteral("清除全部货品"), QString(), QStringLiteral("ClearAll"), 0, {},
                  QStyle::SP_TrashIcon},
                 [this] { sbt_ClearAllClick(); });
    commands.add({QStringLiteral("显示列"), QStringLiteral("显示列"), QString(), QStringLiteral("Columns"), 0, {}, QStyle::SP_FileDialogListView},
                 [this] { sbt_ColumnsClick(); });
    // Printing with the standard template; the report menu chooses or designs templates.
    addOutputCommands(commands, {.print = [this] { sbt_PrintClick(); },
                                 .printHint = QStringLiteral("打印盘点表"),
                                 .printRight = 0,
                                 .report = true,
                                 .reportFreeze = m_grid,
                                 .exportRows = [this] { sbt_ExportClick(); },
                                 .quit = [this] { sbt_QuitClick(); }});

    m_groups = new GroupingTree(groupings(), this);
    m_groups->setObjectName(QStringLiteral("TreeGroups"));
    connect(m_groups, &GroupingTree::nodeClicked, this, &TFrmStoreCheckPrint::TVClick);
    connect(m_groups, &GroupingTree::groupingFailed, this, [this](const DbError &e) { showFieldError(this, userMessage(e)); });
    m_store = new QComboBox(this);
    m_store->setObjectName(QStringLiteral("com_Store"));
    auto *storeLabel = new QLabel(QStringLiteral("盘点仓库"));
    storeLabel->setBuddy(m_store);
    // activated fires only on a user's choice, not on setCurrentIndex in showEvent. Changing the
    // store drops the tree filter, so the new store loads unfiltered.
    connect(m_store, &QComboBox::activated, this, [this] {
        m_tree = {};
        load();
    });
    auto *filterPage = new QWidget;
    auto *filterLayout = new QVBoxLayout(filterPage);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(m_groups, 1);
    auto *storeLine = new QHBoxLayout;
    storeLine->addWidget(storeLabel);
    storeLine->addWidget(m_store, 1);
    filterLayout->addLayout(storeLine);
    auto *side = new QTabWidget(this);
    side->addTab(filterPage, QStringLiteral("过滤类别"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(side);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 700});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
}

// The store id is always the first parameter. The tree predicate is appended in parentheses so
// that any OR inside it cannot escape the store condition, and its values follow in placeholder
// order. Example: a tree predicate "G.TypeID IN (?, ?)" with {"01","0101"} gives "... WHERE
// S.StoreID = ? AND (G.TypeID IN (?, ?)) ORDER BY S.G_ID" with {storeId,"01","0101"}. The inner
// join on isStop = 0 leaves out stopped goods, and Amount is NULL to give a blank column for the
// counted quantity.
listquery::Predicate TFrmStoreCheckPrint::statement(const QString &storeId, const listquery::Predicate &tree)
{
    listquery::Predicate sheet{
        QStringLiteral("SELECT S.Aut_ID, S.StoreID, BS.S_Name, T.Name AS Name, ST.Name AS Name_1, S.G_ID, G.G_BarCode, G.G_Name, "
                       "G.G_UnitRate, G.G_Unit, S.S_Sum, NULL AS Amount FROM S_StoreGoodsSum S "
                       "INNER JOIN B_Goods G ON S.G_ID = G.G_ID AND G.isStop = 0 LEFT JOIN B_GoodsType T ON G.TypeID = T.TypeID "
                       "LEFT JOIN B_Store BS ON BS.StoreID = S.StoreID LEFT JOIN B_Standy ST ON G.S_ID = ST.S_ID WHERE S.StoreID = ?"),
        {storeId}};
    if (!tree.isEmpty()) {
        sheet.sql += QStringLiteral(" AND (%1)").arg(tree.sql);
        sheet.params += tree.params;
    }
    sheet.sql += QStringLiteral(" ORDER BY S.G_ID");
    return sheet;
}

void TFrmStoreCheckPrint::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    m_grid->applyLooks(host().accOption());
    // Inside an MDI frame the form is maximized, and it is maximized again every time the frame is
    // about to be activated.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        frame->showMaximized();
        connect(frame, &QMdiSubWindow::aboutToActivate, frame, &QMdiSubWindow::showMaximized);
    }
    try {
        // The groups and the stores share one try block, so when building the tree fails, no
        // stores are listed and load() then asks the user to choose a store.
        m_groups->build(0);
        QSqlQuery stores = host().DBCon().exec(QStringLiteral("SELECT StoreID, S_Name FROM B_Store ORDER BY StoreID"));
        while (stores.next())
            m_store->addItem(stores.value(1).toString(), stores.value(0).toString());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    // Selects the first store when there is one; otherwise the selection is cleared.
    m_store->setCurrentIndex(m_store->count() > 0 ? 0 : -1);
    applyLayout();
    load();
}

void TFrmStoreCheckPrint::load()
{
    // Without a store nothing is queried; only a message is shown.
    if (m_store->currentIndex() < 0) {
        host().showMessage(QStringLiteral("请选择盘点仓库！"), QStringLiteral("提示"), MessageIcon::Information, this);
        return;
    }
    const WaitCursor wait;
    const listquery::Predicate sheet = statement(m_store->currentData().toString(), m_tree);
    try {
        // Closing first drops the previous store's rows before the new statement runs.
        m_sheet.close();
        m_sheet.open(sheet.sql, sheet.params);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFrmStoreCheckPrint::TVClick()
{
    try {
        // When no node is current, the filter and the sheet are left as they are.
        const std::optional<GroupingTree::Choice> choice = m_groups->selected();
        if (!choice)
            return;
        m_tree = choice->condition;
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    load();
}

void TFrmStoreCheckPrint::applyLayout()
{
    try {
        QSqlQuery rows = host().DBCon().exec(
            QStringLiteral("SELECT FileName, GridWidth1, isShow1 FROM Dit_Grid WHERE TableName = ? ORDER BY ShowOrder"), {LayoutName});
        while (rows.next()) {
            // Saved rows naming a field the grid lacks are skipped. A width of zero or less keeps
            // the current width, and isShow1 = 0 hides the column.
            const int column = m_grid->datasetModel()->columnOfField(rows.value(0).toString());
            if (column < 0)
                continue;
            if (rows.value(1).toInt() > 0)
                m_grid->setColumnWidth(column, rows.value(1).toInt());
            m_grid->setColumnHidden(column, rows.value(2).toInt() == 0);
        }
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFrmStoreCheckPrint::sbt_ClearClick()
{
    // Struck rows leave the sheet only: the stock rows stay as they are.
    if (m_sheet.isOpen() && m_sheet.currentRow() >= 0)
        m_sheet.forgetCurrent();
}

// The grid is empty until the next load, which happens on a store change or a tree click.
void TFrmStoreCheckPrint::sbt_ClearAllClick()
{
    m_sheet.close();
}

void TFrmStoreCheckPrint::sbt_ColumnsClick()
{
    // param is passed in and out: openSystem may rewrite it, and "true" afterwards means the
    // layout was changed and has to be applied again.
    QString param = LayoutName;
    host().openSystem(QStringLiteral("TFBaseGrid"), param, 1, 0);
    if (param == u"true")
        applyLayout();
}

void TFrmStoreCheckPrint::sbt_ExportClick()
{
    exportGrid(this, m_grid);
}

void TFrmStoreCheckPrint::sbt_PrintClick()
{
    printFromTemplates(true, 999, m_grid);
}

void TFrmStoreCheckPrint::sbt_QuitClick()
{
    close();
}

bool TFrmStoreCheckPrint::closingSteps()
{
    // tag() identifies this form to the main window when it closes; returning true lets the close
    // go ahead.
    host().sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}
