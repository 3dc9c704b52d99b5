/*
 * Opening-stock worksheet: a grid over OpeningStockModel whose quantity column can be typed into
 * until the stock is frozen, with a grouping tree and a find bar that narrow the rows. The tree's
 * condition and the find predicate are both kept as members and passed together to the model's
 * sheet on every load. Edits stay in the model until save hands them to OpeningStock, which may
 * report the stock frozen. Refresh, close and a freeze each either save the edits or drop them.
 * Everything is read on the first show, not in the constructor.
 */
#include "Ubaseinitstore.h"
#include "import/importdialog.h"

#include "groupingtree.h"
#include "modelreportsource.h"
#include "openingstockmodel.h"

#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "framework/findbar.h"
#include "framework/gridexport.h"
#include "framework/waitcursor.h"

#include "core/columnlayout.h"
#include "core/database.h"
#include "core/document.h"
#include "host/hostservices.h"
#include "services/stock/openingstock.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pk;

namespace {

// The layout whose rows offer the find bar's columns.
const QString LayoutName = QStringLiteral("S_InitStoreGoodsSum");

// These are the groupings the tree offers, in this order; the store grouping filters on S.StoreID.
QList<Grouping> groupings()
{
    using namespace goodsgrouping;
    return {byType(), byUnit(), byStore(QStringLiteral("S.StoreID")), bySize(), byLocation(), byVendor()};
}

// The quantity cell opens for typing only when the worksheet allows it.
class QuantityDelegate : public QStyledItemDelegate
{
public:
    QuantityDelegate(std::function<bool()> mayEdit, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_mayEdit(std::move(mayEdit))
    {
    }

    // mayEdit is asked each time an editor would open, so a freeze or a lost right applies at
    // once; returning no editor keeps the cell read-only.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_mayEdit() ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
    }

private:
    std::function<bool()> m_mayEdit;
};

} // namespace

TFBaseInitStore::TFBaseInitStore(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("初始库存"));
    setWindowFlag(Qt::Window);
    // Tag 28 identifies this worksheet to printing and to the main window's close message.
    setTag(28);
    resize(900, 560);

    m_model = new OpeningStockModel(host().DBCon(), this);
    m_model->setObjectName(QStringLiteral("Query"));
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_InitStore"));
    m_grid->setToolTip(QStringLiteral("修改库存数量，结帐后的库存数量不可以修改"));
    m_grid->setModel(m_model);
    m_grid->setFooterVisible(true);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Column visibility, width and edit delegates come from the model's column list, index for
    // index with the grid's columns; a width of 0 or less keeps the default.
    for (int c = 0; c < m_model->columns().size(); ++c) {
        const GridColumn &column = m_model->columns().at(c);
        m_grid->setColumnHidden(c, !column.visible);
        if (column.width > 0)
            m_grid->setColumnWidth(c, column.width);
        if (column.editable)
            m_grid->setItemDelegateForColumn(c, new QuantityDelegate([this] { return mayEdit(); }, m_grid));
    }
    // Reports read the grid, so the model first fetches every row, not only those loaded so far.
    setReportSource(std::make_unique<ModelReportSource>(m_grid, [this] { m_model->fetchAll(); }));
    connect(m_model, &OpeningStockModel::quantityRefused, this, [this] {
        host().showMessage(OpeningStock::NegativeQuantity, QStringLiteral("错误"), MessageIcon::Warning, this);
    });
    connect(m_model, &OpeningStockModel::totalsChanged, this, &TFBaseInitStore::showTotals);
    connect(m_model, &OpeningStockModel::readFailed, this, [this](const DbError &e) { showFieldError(this, userMessage(e)); });

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The grid's pop-up menu holds the commands that name a menu item.
    auto *popup = new QMenu(this);
    CommandBar commands(this, toolBar, popup);
    commands.add({QStringLiteral("查询(&F10)"), QStringLiteral("查询"), QStringLiteral("查询"), QStringLiteral("Find"), 0, commandkey::Find,
                  QStyle::SP_FileDialogContentsView},
                 [this] { sbt_FindClick(); });
    commands.add({QStringLiteral("刷新"), QStringLiteral("刷新"), QString(), QStringLiteral("Refresh"), 0, {}, QStyle::SP_BrowserReload},
                 [this] { sbt_RefreshClick(); });
    commands.add({QStringLiteral("保存(&F4)"), QStringLiteral("保存"), QStringLiteral("保存"), QStringLiteral("Save"), right::Save, commandkey::Save,
                  QStyle::SP_DialogSaveButton},
                 [this] { sbt_SaveClick(); });
    // Import needs the save right and reloads only when importSpreadsheet returns true.
    commands.add({QString(), QString(), QStringLiteral("导入"), QStringLiteral("Import"), right::Save},
                 [this] { if (importSpreadsheet(this, pk::importing::ImportKind::OpeningStock)) sbt_RefreshClick(); });
    addOutputCommands(commands, {.print = [this] { sbt_PrintClick(); },
                                 .report = true,
                                 .reportFreeze = m_grid,
                                 .exportRows = [this] { sbt_ExportClick(); },
                                 .quit = [this] { sbt_QuitClick(); }});
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The pop-up opens at the click point, mapped from viewport to screen coordinates.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint &at) {
        popup->popup(m_grid->viewport()->mapToGlobal(at));
    });

    m_findBar = new FindBar(this);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    connect(m_findBar, &FindBar::findRequested, this, &TFBaseInitStore::sbt_FindClick);

    m_groups = new GroupingTree(groupings(), this);
    m_groups->setObjectName(QStringLiteral("TreeGroups"));
    connect(m_groups, &GroupingTree::nodeClicked, this, &TFBaseInitStore::TVClick);
    connect(m_groups, &GroupingTree::groupingFailed, this, [this](const DbError &e) { showFieldError(this, userMessage(e)); });

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_groups);
    splitter->addWidget(m_grid);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 700});

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbl_Status"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(toolBar);
    layout->addWidget(m_findBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_status);
}

void TFBaseInitStore::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // Only the first show places the window and reads data; later shows leave everything as it is.
    if (m_opened)
        return;
    m_opened = true;
    placeWindow();
    host().WriteLog(formClass(), 0);
    m_grid->applyLooks(host().accOption());
    m_grid->horizontalHeader()->setMinimumHeight(25);
    checkData();
    load();
    try {
        // A grouping failure is shown, but the rest of the worksheet still opens.
        m_groups->build(0);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    loadFindColumns();
}

void TFBaseInitStore::placeWindow()
{
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    QWidget *window = frame ? static_cast<QWidget *>(frame) : this;
    if (window->isMaximized())
        return;
    // For example, on a screen 1280 wide the window goes to (100, 80); a screen 800 wide or
    // narrower, or no screen, puts it at (2, 2).
    const bool wide = window->screen() && window->screen()->geometry().width() > 800;
    const QPoint place = wide ? QPoint(100, 80) : QPoint(2, 2);
    window->move(place);
    // In the main window the frame takes the worksheet's size, as far as the room right of
    // and below its place allows.
    if (frame && frame->mdiArea()) {
        const QSize room = frame->mdiArea()->viewport()->size() - QSize(place.x(), place.y());
        // With a 1000 by 600 viewport and place (100, 80), the room is 900 by 520, so the frame
        // becomes 900 by 520, though never smaller than its minimum size hint.
        frame->resize(QSize(900, 560).boundedTo(room).expandedTo(frame->minimumSizeHint()));
    }
}

void TFBaseInitStore::checkData()
{
    try {
        Database &db = host().DBCon();
        // Each empty table is reported separately, and the worksheet opens either way.
        if (!db.exists(QStringLiteral("SELECT Aut_ID FROM B_Store")))
            host().showMessage(QStringLiteral("没有仓库资料！请填加仓库资料"), QStringLiteral("错误"), MessageIcon::Warning, this);
        if (!db.exists(QStringLiteral("SELECT Aut_ID FROM B_Goods")))
            host().showMessage(QStringLiteral("没有货品资料！请填加货品资料"), QStringLiteral("错误"), MessageIcon::Warning, this);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseInitStore::loadFindColumns()
{
    Database &db = host().DBCon();
    try {
        // Reading a foreign table's values can fail without spoiling the find bar: that column
        // just offers no values.
        m_findBar->setColumns(columnlayout::findColumns(db, LayoutName), [&db](const QString &foreignTable) {
            try {
                return columnlayout::foreignValues(db, foreignTable);
            } catch (const DbError &) {
                return QList<std::pair<QString, QString>>();
            }
        });
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseInitStore::load(int rows)
{
    const WaitCursor wait;
    // The find and tree conditions are applied together, so each one narrows the other.
    m_model->sheet().setFilter(m_find, m_tree);
    try {
        m_model->reload(rows);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseInitStore::showTotals()
{
    // Until the model knows the total, the label says counting is still in progress and gives the
    // rows counted so far.
    m_status->setText(m_model->totalsKnown() ? QStringLiteral("共 %1 条记录").arg(m_model->totalRows())
                                             : QStringLiteral("正在统计记录数…（已统计 %1 条）").arg(m_model->totalRows()));
}

void TFBaseInitStore::TVClick()
{
    try {
        const std::optional<GroupingTree::Choice> choice = m_groups->selected();
        // Clicking where no grouping applies changes nothing.
        if (!choice)
            return;
        m_tree = choice->condition;
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // A new tree choice clears the find, so the list shows the whole group.
    m_find = {};
    load();
}

void TFBaseInitStore::sbt_FindClick()
{
    listquery::Predicate find;
    // An empty find bar leaves find empty, which clears the search while keeping the tree's group.
    if (const std::optional<FindBar::Search> search = m_findBar->search()) {
        try {
            find = listquery::findPredicate(host().DBCon(), search->column, OpeningStockSheet::searchableFields(), search->dataType,
                                            search->token, search->value);
        } catch (const DbError &e) {
            showFieldError(this, userMessage(e));
            return;
        }
    }
    m_find = find;
    load();
}

void TFBaseInitStore::sbt_RefreshClick()
{
    // Reading the rows again drops what was typed: the user says first whether it is kept.
    if (m_model->hasChanges()) {
        if (host().askYesNo(Document::UnsavedQuestion, QStringLiteral("提示"), MessageIcon::Question, this)) {
            // A refused save keeps the typed quantities and skips the reload.
            if (!sbt_SaveClick())
                return;
        } else {
            m_model->dropChanges();
        }
    }
    checkData();
    load();
}

bool TFBaseInitStore::mayEdit()
{
    // The edit right is checked before the database, so without it no query runs.
    if (!allowed(right::Edit))
        return false;
    try {
        if (!OpeningStock(host().DBCon()).frozen())
            return true;
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return false;
    }
    // On a frozen stock, any typed quantities are dropped along with the refusal.
    host().showMessage(OpeningStock::Frozen, QStringLiteral("错误"), MessageIcon::Warning, this);
    m_model->dropChanges();
    return false;
}

bool TFBaseInitStore::sbt_SaveClick()
{
    if (!allowed(right::Save))
        return false;
    // A quantity still being typed is taken first: its editor hands it over as it loses the focus.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != m_grid && m_grid->isAncestorOf(focus))
        m_grid->setFocus();
    // With no changes left, the call counts as saved.
    if (!m_model->hasChanges())
        return true;
    OpeningStock::Saved saved = OpeningStock::Saved::Written;
    try {
        if (!retrying([&] { saved = OpeningStock(host().DBCon()).save(m_model->changes()); }))
            return false;
    } catch (const DbError &) {
        host().showMessage(QStringLiteral("保存出错！"), QStringLiteral("保存出错"), MessageIcon::Warning, this);
        return false;
    }
    // When the stock is frozen nothing was written; the changes are dropped and true is returned,
    // since nothing is left unsaved.
    if (saved == OpeningStock::Saved::Frozen) {
        host().showMessage(OpeningStock::Frozen, QStringLiteral("错误"), MessageIcon::Warning, this);
        m_model->dropChanges();
        return true;
    }
    host().showMessage(QStringLiteral("保存成功！库存已经发生了改变，请注意！"), QStringLiteral("提示"), MessageIcon::Information, this);
    host().WriteLog(formClass(), 3);
    // The rows written come back with their new row versions; the grid keeps its place.
    const QModelIndex current = m_grid->currentIndex();
    m_model->dropChanges();
    // Reloading as many rows as were loaded keeps the current row within reach, and the cell is
    // restored only if that row still exists.
    load(m_model->rowCount());
    if (current.isValid() && current.row() < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(current.row(), current.column()));
    return true;
}

void TFBaseInitStore::sbt_PrintClick()
{
    {
        // All rows are fetched first so the print covers the whole list, not only what was loaded;
        // the wait cursor ends before printing opens.
        const WaitCursor wait;
        m_model->fetchAll();
    }
    host().openPrint(this, m_grid, 0, tag(), true);
}

void TFBaseInitStore::sbt_ExportClick()
{
    {
        // As for printing, every row is fetched before exporting.
        const WaitCursor wait;
        m_model->fetchAll();
    }
    exportGrid(this, m_grid);
}

void TFBaseInitStore::sbt_QuitClick()
{
    close();
}

bool TFBaseInitStore::closingSteps()
{
    // Unsaved changes are asked about. Yes followed by a failed save keeps the window open, while
    // No closes it and leaves the changes unsaved.
    if (m_model->hasChanges() && host().askYesNo(Document::UnsavedQuestion, QStringLiteral("提示"), MessageIcon::Question, this)
        && !sbt_SaveClick())
        return false;
    // The main window is told which child, by tag, has closed.
    host().sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}
