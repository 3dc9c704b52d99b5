/*
 * Edits the prices of many goods at once in one grid over B_Goods. The rows come from load(),
 * which builds one SELECT from two conditions: m_find, set by sbt_FindClick from the find bar, and
 * m_treeCondition, set by TVClick from the category tree. group() rebuilds that tree whenever the
 * grouping combo changes. Before either condition changes, or before a batch recalculation or a
 * close, settlePrices asks about unsaved edits and saves or discards them. Rows are therefore not
 * reloaded over pending changes. Saving and recalculating both go through GoodsPrices, stamped
 * with the user, operator, form class and time.
 */
#include "Ubaseeditgoodsprice.h"

#include "Ubasesetprice.h"

#include "services/goods/goodsprices.h"

#include "core/columnlayout.h"
#include "core/database.h"
#include "framework/categorytree.h"
#include "framework/commandbar.h"
#include "framework/fieldpanel.h"
#include "framework/findbar.h"
#include "framework/gridexport.h"
#include "host/hostservices.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace pk;

namespace {

// Names the find-column list read from the database for the find bar, and is the parameter handed
// to TFBaseGrid when the bar's label is double-clicked.
const QString FindListName = QStringLiteral("EditGoodsPrice");
const QString Remind = QStringLiteral("提示");
const QString Unsaved = QStringLiteral("货品售价已经发生了改变！要保存吗？");

// Item data roles on tree nodes, read back in TVClick: CodeRole holds a node's code, and
// EverythingRole is true only on the 全部 node.
enum NodeRole { CodeRole = Qt::UserRole + 1, EverythingRole };

// One way to group the tree: the table whose rows become nodes, the column whose value is the node
// code and also the column the tree condition filters on, and the column shown as the node
// caption.
struct Grouping
{
    const char *caption;
    const char *table;
    const char *codeColumn;
    const char *nameColumn;
};
// The combo adds these in order, so a combo index is an index into this array, and group() relies
// on that. 规格 and 单位 build their nodes from B_Goods itself, with the same column as code and
// caption.
const Grouping Groupings[] = {
    {"类型", "B_GoodsType", "TypeID", "Name"},       {"规格", "B_Goods", "G_UnitRate", "G_UnitRate"},
    {"单位", "B_Goods", "G_Unit", "G_Unit"},         {"货位", "B_Standy", "S_ID", "Name"},
    {"供应商", "B_Vendor", "V_ID", "V_Name"},
};

// The user's placement of the window, kept per workstation.
QString placementKey(const QString &formClass)
{
    // showEvent and closingSteps both build the key here, so the geometry is read from the same
    // place it was written; for example the form class TFBaseEditGoodsPrice gives a key ending in
    // frm\TFBaseEditGoodsPrice.
    return QStringLiteral("SOFTWARE\\Kavel\\frm\\") + formClass;
}

GridColumn price(const char *field, const char *caption, bool editable)
{
    // A price column 72 wide with the two-decimal display format #0.00; only the editable flag
    // differs between callers.
    GridColumn column{QString::fromLatin1(field), QString::fromUtf8(caption), 72, true, QStringLiteral("#0.00")};
    column.editable = editable;
    return column;
}

// Joins the find bar's and the tree's conditions into one.
listquery::Predicate both(const listquery::Predicate &a, const listquery::Predicate &b)
{
    // When one side is empty the other is returned unchanged, so two empty conditions give an
    // empty one. For example "G_Name LIKE ?" and "TypeID = ?" become "(G_Name LIKE ?) AND (TypeID
    // = ?)", with a's parameters before b's to match the placeholder order.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? b : a;
    return {u'(' + a.sql + QStringLiteral(") AND (") + b.sql + u')', a.params + b.params};
}

} // namespace

TFBaseEditGoodsPrice::TFBaseEditGoodsPrice(QWidget *parent)
    : TFBaseCom(parent)
    , m_goods(host().DBCon())
{
    setWindowTitle(QStringLiteral("商品改价"));
    setWindowFlag(Qt::Window);
    resize(980, 600);
    m_goods.setObjectName(QStringLiteral("Query"));
    // Edits posted in the grid are written back to B_Goods.
    m_goods.setUpdateTable(QStringLiteral("B_Goods"));

    m_findBar = new FindBar(this);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    // A find requested from the bar itself is checked against the Find right here; the toolbar
    // command carries right::Find in its own description.
    connect(m_findBar, &FindBar::findRequested, this, [this] {
        if (allowed(right::Find))
            sbt_FindClick();
    });
    connect(m_findBar, &FindBar::labelDoubleClicked, this, [] {
        QString param = FindListName;
        host().openSystem(QStringLiteral("TFBaseGrid"), param, 0, 1);
    });

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_Goods"));
    m_grid->setDataset(&m_goods);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid->setFooterVisible(true);
    // Needs m_grid to exist; setMode calls it again later if the opener asks for time-limited
    // prices.
    setColumns();
    setReportData(&m_goods, m_grid->datasetModel());

    m_grouping = new QComboBox;
    m_grouping->setObjectName(QStringLiteral("cb_Group"));
    for (const Grouping &g : Groupings)
        m_grouping->addItem(QString::fromUtf8(g.caption));
    m_tree = newCategoryTree(this);
    m_tree->setToolTip(QStringLiteral("点击对应内容，过滤"));
    connect(m_tree, &QTreeWidget::itemClicked, this, &TFBaseEditGoodsPrice::TVClick);
    auto *filterPage = new QWidget;
    auto *filterLayout = new QVBoxLayout(filterPage);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->addWidget(m_grouping);
    filterLayout->addWidget(m_tree, 1);
    auto *filterPages = new QTabWidget;
    filterPages->addTab(filterPage, QStringLiteral("过滤类别"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(filterPages);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    // Initial split: 200 pixels for the filter tab and 780 for the grid, matching the window width
    // of 980.
    splitter->setSizes({200, 780});
    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    commands.add({QStringLiteral("查询"), QStringLiteral("查询货品"), QStringLiteral("查询"), QStringLiteral("Find"), right::Find, commandkey::Find,
                  QStyle::SP_FileDialogContentsView},
                 [this] { sbt_FindClick(); });
    commands.add({QStringLiteral("批量改价"), QStringLiteral("按系数批量设置价格"), QStringLiteral("批量设置"), QStringLiteral("SetPrice"),
                  right::Save, {}, QStyle::SP_BrowserReload},
                 [this] { sbt_SetPriceClick(); });
    commands.add({QStringLiteral("保存"), QStringLiteral("保存价格"), QStringLiteral("保存                  F4"), QStringLiteral("Save"),
                  right::Save, commandkey::Save, QStyle::SP_DialogSaveButton},
                 [this] { sbt_SaveClick(); });
    addOutputCommands(commands, {.print = [this] { sbt_PrintClick(); },
                                 .printHint = QStringLiteral("打印货品价格"),
                                 .report = true,
                                 .reportFreeze = m_grid,
                                 .exportRows = [this] { sbt_ExportClick(); }});

    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_findBar);
    layout->addWidget(splitter, 1);

    Database &db = host().DBCon();
    try {
        // A failure to read the find columns only shows a message. A failure to read one foreign
        // table's values gives that column an empty value list, so the rest of the bar still
        // works.
        m_findBar->setColumns(columnlayout::findColumns(db, FindListName), [&db](const QString &foreignTable) {
            try {
                return columnlayout::foreignValues(db, foreignTable);
            } catch (const DbError &) {
                return QList<std::pair<QString, QString>>();
            }
        });
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    // Called directly, before currentIndexChanged is connected, so the tree is filled once for the
    // first grouping (类型).
    group(0);
    connect(m_grouping, &QComboBox::currentIndexChanged, this, &TFBaseEditGoodsPrice::group);
    // Both conditions are still empty here, so the first load lists every goods row ordered by
    // G_ID.
    load();
}

void TFBaseEditGoodsPrice::setMode(const QString &mode)
{
    // Compared case-insensitively, so "time" also turns the mode on; any other text turns it off,
    // and the columns are rebuilt either way.
    m_timePrices = mode.compare(u"Time", Qt::CaseInsensitive) == 0;
    setColumns();
}

void TFBaseEditGoodsPrice::setColumns()
{
    QList<GridColumn> columns{{QStringLiteral("G_ID"), QStringLiteral("编号"), 80},
                              {QStringLiteral("G_Name"), QStringLiteral("货品"), 150},
                              {QStringLiteral("G_Unit"), QStringLiteral("单位"), 45},
                              {QStringLiteral("G_UnitRate"), QStringLiteral("规格"), 70}};
    // The cost column is the only one with a sum footer, and it and the other reference prices are
    // read-only; only the sale-side prices can be typed.
    GridColumn cost = price("G_Price", "成本价", false);
    cost.footer = FooterKind::Sum;
    columns << cost << price("G_LastPrice", "最近进价", false);
    GridColumn lastSale = price("G_LastSalePrice", "最近售价", false);
    // Kept in the column list but hidden, so it stays available to the grid's column handling.
    lastSale.visible = false;
    columns << lastSale << price("G_TradePrice", "批发价", true) << price("G_SalePrice", "销售价", true)
            << price("G_ReferPrice", "参考进价", true) << price("G_Price1", "一级价", true) << price("G_Price2", "二级价", true)
            << price("G_Price3", "三级价", true) << price("G_Price4", "四级价", true) << price("V_Price", "会员价", true);
    // The time-limited price and its editable begin and end dates go last; datesRefused checks
    // these dates on save.
    if (m_timePrices) {
        GridColumn begin{QStringLiteral("BeginDate"), QStringLiteral("开始时间"), 130};
        GridColumn end{QStringLiteral("EndDate"), QStringLiteral("结束时间"), 130};
        begin.editable = end.editable = true;
        columns << price("TimePrice", "限时打折价", true) << begin << end;
    }
    // Users who may not see cost prices see them masked; they are still recalculated.
    if (!host().checkGoodsPrice()) {
        // Only the two cost columns are masked; their values still load and save like the others.
        for (GridColumn &column : columns) {
            if (column.field == u"G_Price" || column.field == u"G_LastPrice")
                column.displayFormat = columnlayout::Mask;
        }
    }
    m_grid->setColumns(columns);
}

void TFBaseEditGoodsPrice::group(int index)
{
    // Ignores an out-of-range index, such as the -1 a combo reports when it is cleared.
    if (index < 0 || index >= int(std::size(Groupings)))
        return;
    const Grouping &g = Groupings[index];
    // Kept for TVClick, which builds its condition on this column.
    m_treeColumn = QString::fromLatin1(g.codeColumn);
    m_tree->clear();
    auto *everything = new QTreeWidgetItem(m_tree, {QStringLiteral("全部")});
    // The 全部 node carries the code "%" and the everything flag, so treePredicate can tell it apart
    // from a real code.
    everything->setData(0, CodeRole, QStringLiteral("%"));
    everything->setData(0, EverythingRole, true);
    try {
        // On a database error the tree keeps only the 全部 node.
        addCategoryNodes(m_tree, TreeTable::nodes(host().DBCon(), QString::fromLatin1(g.table), m_treeColumn, {{QString::fromLatin1(g.nameColumn)}}),
                         CodeRole);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

listquery::Predicate TFBaseEditGoodsPrice::selection() const
{
    return both(m_find, m_treeCondition);
}

void TFBaseEditGoodsPrice::load()
{
    // listStatement takes the base SELECT, both conditions and G_ID as the order column; either
    // condition may be empty.
    const listquery::Predicate statement = listquery::listStatement(QStringLiteral("SELECT * FROM B_Goods"), m_find, m_treeCondition,
                                                                    QStringLiteral("G_ID"));
    // The override cursor is restored on the error path before the message and on the normal path
    // after opening, so it never outlives this call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_goods.open(statement.sql, statement.params);
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        showFieldError(this, userMessage(e));
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TFBaseEditGoodsPrice::TVClick(QTreeWidgetItem *item)
{
    // Pending edits are settled first; if the user chose to save and the save was refused, the
    // click is ignored and the old tree condition stays.
    if (!item || !settlePrices())
        return;
    try {
        // Builds the condition from the grouping's column, the clicked node's code and its
        // everything flag; on failure nothing is reloaded.
        m_treeCondition = listquery::treePredicate(host().DBCon(), m_treeColumn, item->data(0, CodeRole).toString(),
                                                   item->data(0, EverythingRole).toBool());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    load();
}

void TFBaseEditGoodsPrice::sbt_FindClick()
{
    if (!settlePrices())
        return;
    // Cleared first, so an empty search removes the find condition and the reload is filtered by
    // the tree alone.
    m_find = {};
    if (const std::optional<FindBar::Search> search = m_findBar->search()) {
        QStringList columns;
        // findPredicate receives the loaded dataset's field names.
        for (int f = 0; f < m_goods.fieldCount(); ++f)
            columns << m_goods.fieldName(f);
        try {
            m_find = listquery::findPredicate(host().DBCon(), search->column, columns, search->dataType, search->token, search->value);
        } catch (const DbError &e) {
            showFieldError(this, userMessage(e));
            return;
        }
    }
    load();
}

bool TFBaseEditGoodsPrice::settlePrices()
{
    // Nothing is asked when the dataset is closed or has neither pending edits nor cached updates.
    if (!m_goods.isOpen() || (!m_goods.hasPendingChanges() && !m_goods.hasCachedUpdates()))
        return true;
    // Yes saves, which also needs the Save right, and the result decides whether the caller goes
    // on; no discards the cached updates and lets the caller go on.
    if (host().askYesNo(Unsaved, Remind, MessageIcon::Question, this))
        return allowed(right::Save) && sbt_SaveClick();
    m_goods.cancelUpdates();
    return true;
}

void TFBaseEditGoodsPrice::sbt_SetPriceClick()
{
    // Unsaved edits are settled first because the recalculation writes to the database and the
    // reload afterwards would otherwise drop them.
    if (!m_goods.isOpen() || !settlePrices())
        return;
    TFBaseSetPrice dialog(this);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The current item's G_ID, kept so the cursor can return to it after the reload; an empty
    // dataset gives an invalid value and no relocation.
    const QVariant current = m_goods.currentRow() >= 0 ? m_goods.value(u"G_ID") : QVariant();
    HostServices &h = host();
    GoodsPrices prices(h.DBCon(), {h.userId(), h.operatorName(), formClass(), h.now()});
    try {
        const bool done = retrying([&] {
            // Converts the dialog's target and base price names to columns and applies the factor
            // to the rows chosen by selection(), the same conditions the grid was loaded with.
            prices.recalculate(GoodsPrices::columnOfPriceName(dialog.targetName()), GoodsPrices::columnOfPriceName(dialog.baseName()),
                               dialog.factor(), selection());
        });
        // A false result from retrying ends here without a log entry or reload.
        if (!done)
            return;
    } catch (const DbError &e) {
        showSaveError(this, e);
        return;
    }
    // Logged with the same code 3 as a save.
    h.WriteLog(formClass(), 3);
    load();
    if (current.isValid())
        m_goods.locate(u"G_ID", current);
}

bool TFBaseEditGoodsPrice::datesRefused()
{
    // The date columns exist only in time mode, which is the only mode that calls this.
    const int begin = m_goods.fieldIndex(u"BeginDate");
    const int end = m_goods.fieldIndex(u"EndDate");
    for (int row = 0; row < m_goods.rowCount(); ++row) {
        // Only rows in the Modified state are checked.
        if (m_goods.updateStatusAt(row) != Dataset::UpdateStatus::Modified)
            continue;
        const QDateTime from = m_goods.valueAt(row, begin).toDateTime();
        const QDateTime to = m_goods.valueAt(row, end).toDateTime();
        // A missing date on either side passes; equal dates are refused, so a begin and an end
        // both at 10:00 stop the save.
        if (from.isValid() && to.isValid() && from >= to) {
            // Moves the grid to the first offending row before the message.
            m_goods.setCurrentRow(row);
            showFieldError(this, QStringLiteral("开始时间不能大于等于结束时间！"));
            return true;
        }
    }
    return false;
}

bool TFBaseEditGoodsPrice::sbt_SaveClick()
{
    // A closed dataset has nothing to save, so the caller may go on.
    if (!m_goods.isOpen())
        return true;
    // Posts a cell still being edited so its value is checked and saved.
    if (m_goods.isEditing())
        m_goods.post();
    if (m_timePrices && datesRefused())
        return false;
    HostServices &h = host();
    try {
        // A fresh GoodsPrices is built on each attempt; a false result from retrying means the
        // save did not happen and the caller must not go on.
        if (!retrying([&] { GoodsPrices(h.DBCon(), {h.userId(), h.operatorName(), formClass(), h.now()}).save(m_goods); }))
            return false;
    } catch (const DbError &e) {
        showSaveError(this, e);
        return false;
    }
    h.showMessage(QStringLiteral("保存成功！"), QStringLiteral("保存成功"), MessageIcon::Information, this);
    h.WriteLog(formClass(), 3);
    return true;
}

void TFBaseEditGoodsPrice::sbt_PrintClick()
{
    host().openPrint(this, m_grid, 0, tag(), true);
}

void TFBaseEditGoodsPrice::sbt_ExportClick()
{
    exportGrid(this, m_grid);
}

void TFBaseEditGoodsPrice::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // The looks, the log entry and the placement are applied on the first show only.
    if (m_placed)
        return;
    m_placed = true;
    m_grid->applyLooks(host().accOption());
    // Logged with code 0 when the window first opens.
    host().WriteLog(formClass(), 0);
    // Where the user left the window last time on this workstation.
    HostServices &h = host();
    const QString key = placementKey(formClass());
    // One parse flag per stored value; any value that does not parse counts as missing.
    bool ok[4] = {};
    const QRect placed(h.ReadPassWordFromReg(key, QStringLiteral("asLeft")).toInt(&ok[0]), h.ReadPassWordFromReg(key, QStringLiteral("asTop")).toInt(&ok[1]),
                       h.ReadPassWordFromReg(key, QStringLiteral("asWidth")).toInt(&ok[2]), h.ReadPassWordFromReg(key, QStringLiteral("asHeight")).toInt(&ok[3]));
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    QWidget *window = frame ? static_cast<QWidget *>(frame) : this;
    // The stored geometry is used only when all four values parse and both sizes exceed 100. For
    // example a stored width of 80 is ignored, and an MDI frame is maximized instead. Outside a
    // frame the window keeps its 980×600 size.
    if (ok[0] && ok[1] && ok[2] && ok[3] && placed.width() > 100 && placed.height() > 100)
        window->setGeometry(placed);
    else if (frame)
        frame->showMaximized(); // the first time: the whole of the main window
}

bool TFBaseEditGoodsPrice::closingSteps()
{
    // A save the user chose but could not complete keeps the window open.
    if (!settlePrices())
        return false;
    HostServices &h = host();
    // Stores the MDI frame's geometry when there is one, the same widget showEvent places.
    const QWidget *window = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : static_cast<QWidget *>(this);
    const QRect placed = window->geometry();
    const QString key = placementKey(formClass());
    h.WritePassWordToReg(key, QStringLiteral("asLeft"), QString::number(placed.left()));
    h.WritePassWordToReg(key, QStringLiteral("asTop"), QString::number(placed.top()));
    h.WritePassWordToReg(key, QStringLiteral("asWidth"), QString::number(placed.width()));
    h.WritePassWordToReg(key, QStringLiteral("asHeight"), QString::number(placed.height()));
    // Tells the main window this child, identified by its tag, has closed.
    h.sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}
