/*
 * Shows stock per goods item on two read-only pages: base units and several units, each a DBGrid
 * over its own StockSummaryModel. A load reads one StockSummary through StockSummaryReader and
 * hands the same object to both models. The read uses the store in m_store and the AND of two
 * conditions: m_find from the find bar and m_tree from the filter tree. After each load the
 * columns are laid out from the Dit_Grid rows of the "StoreSum" layout, and the side panel shows
 * the two pictures of the current line of the visible page. The tree and the find bar's columns
 * are set up once, on the first show.
 */
#include "Ubasestoresum.h"

#include "bandedheader.h"
#include "groupingtree.h"
#include "modelreportsource.h"
#include "stocksummarymodel.h"

#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "framework/findbar.h"
#include "framework/gridexport.h"
#include "framework/waitcursor.h"

#include "core/columnlayout.h"
#include "core/database.h"
#include "core/transaction.h"
#include "host/hostservices.h"
#include "services/stock/stocksummary.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace pk;

namespace {

// The layout of both grids' columns.
const QString LayoutName = QStringLiteral("StoreSum");
// The grouping whose tree chooses the stores that get columns rather than filtering goods.
constexpr int StoreGrouping = 1;

// Keep byStore second: StoreGrouping is 1, and load and TVClick compare the tree's current
// grouping against it to decide whether a click picks a store instead of filtering goods.
QList<Grouping> groupings()
{
    using namespace goodsgrouping;
    return {byType(), byStore(QStringLiteral("StoreID")), byUnit(), bySize(), byLocation(), byVendor()};
}

// Joins two conditions with AND, returning the other one unchanged when either is empty, so no
// empty "()" is ever built. For example, a with one parameter and b with two give "(a) AND (b)"
// with three parameters, a's first, matching the order of the placeholders. The parentheses keep
// an OR inside either side from binding across the join.
listquery::Predicate both(const listquery::Predicate &a, const listquery::Predicate &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return {QStringLiteral("(%1) AND (%2)").arg(a.sql, b.sql), a.params + b.params};
}

} // namespace

// Builds the widgets only. Nothing is read here; the tree and find columns wait for the first
// show, and rows wait for a find or a tree click.
TFBaseStoreSum::TFBaseStoreSum(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("货品库存量"));
    setWindowFlag(Qt::Window);
    resize(1000, 600);

    m_baseUnits = new StockSummaryModel(StockSummaryModel::Page::BaseUnits, this);
    m_units = new StockSummaryModel(StockSummaryModel::Page::Units, this);
    // One popup menu serves both grids. Its action checks the edit right each time it fires, not
    // once when the menu is built.
    auto *popup = new QMenu(this);
    QAction *stop = popup->addAction(QStringLiteral("设置此货品为暂停使用"));
    stop->setObjectName(QStringLiteral("pm_StopGoods"));
    connect(stop, &QAction::triggered, this, [this] {
        if (allowed(right::Edit))
            pm_StopGoodsClick();
    });
    // Each grid gets the banded header, a footer, the shared popup opened at the click point, and
    // a picture update whenever its current row moves.
    auto makeGrid = [this, popup](StockSummaryModel *model, const QString &name) {
        auto *grid = new DBGrid(this);
        grid->setObjectName(name);
        grid->setTitleHeader(new BandedHeader(grid));
        grid->setModel(model);
        grid->setFooterVisible(true);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, popup](const QPoint &at) { popup->popup(grid->viewport()->mapToGlobal(at)); });
        // Both grids report row changes, but showPictures ignores the page that is not showing, so
        // a change on the hidden page leaves the pictures alone.
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, grid] { showPictures(grid); });
        return grid;
    };
    m_baseGrid = makeGrid(m_baseUnits, QStringLiteral("db_StoreSum"));
    m_unitGrid = makeGrid(m_units, QStringLiteral("db_StoreSumUnits"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(m_baseGrid, QStringLiteral("【基本单位库存量】"));
    m_pages->addTab(m_unitGrid, QStringLiteral("【多单位库存量】"));
    // The report follows the visible page: it starts on the base-unit grid and is rebuilt on every
    // tab change, which also swaps the pictures to that page's current line.
    setReportSource(std::make_unique<ModelReportSource>(m_baseGrid));
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        setReportSource(std::make_unique<ModelReportSource>(activeGrid()));
        showPictures(activeGrid());
    });

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Watching the toolbar lets a double-click on it open the find-column layout; see eventFilter.
    toolBar->installEventFilter(this);
    m_toolBar = toolBar;
    auto *menu = new QMenu(this);
    CommandBar commands(this, toolBar, menu);
    commands.add({QStringLiteral("查询(&F10)"), QStringLiteral("查询"), QString(), QStringLiteral("Find"), 0, commandkey::Find,
                  QStyle::SP_FileDialogContentsView},
                 [this] { sbt_FindClick(); });
    commands.add({QStringLiteral("  显示列  "), QStringLiteral("显示列"), QString(), QStringLiteral("Columns"), 0, {}, QStyle::SP_FileDialogListView},
                 [this] { sbt_ColumnsClick(); });
    addOutputCommands(commands, {.print = [this] { sbt_PrintClick(); },
                                 .report = true,
                                 .reportFreeze = m_pages,
                                 .exportRows = [this] { sbt_ExportClick(); },
                                 .quit = [this] { sbt_QuitClick(); }});

    auto *shownBox = new QGroupBox(QStringLiteral("显示"));
    shownBox->setObjectName(QStringLiteral("rg_Show"));
    auto *shownLayout = new QHBoxLayout(shownBox);
    shownLayout->setContentsMargins(6, 0, 6, 0);
    // Button ids 0 to 2 are cast straight to StockSummaryModel::Shown, so the captions must stay
    // in that enum's order.
    m_shown = new QButtonGroup(this);
    const QStringList shownCaptions{QStringLiteral("全部显示"), QStringLiteral("总量不为0"), QStringLiteral("总量为0")};
    for (int i = 0; i < shownCaptions.size(); ++i) {
        auto *radio = new QRadioButton(shownCaptions.at(i));
        m_shown->addButton(radio, i);
        shownLayout->addWidget(radio);
    }
    // One button is always checked, so checkedId in load always names a valid choice.
    m_shown->button(0)->setChecked(true);
    // Switching the show choice only refilters both models; the database is not read again.
    connect(m_shown, &QButtonGroup::idClicked, this, [this](int choice) {
        for (StockSummaryModel *model : {m_baseUnits, m_units})
            model->setShown(StockSummaryModel::Shown(choice));
    });

    m_findBar = new FindBar(this);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    connect(m_findBar, &FindBar::findRequested, this, &TFBaseStoreSum::sbt_FindClick);

    m_groups = new GroupingTree(groupings(), this);
    m_groups->setObjectName(QStringLiteral("TreeGroups"));
    connect(m_groups, &GroupingTree::nodeClicked, this, &TFBaseStoreSum::TVClick);
    // Errors raised while the tree groups its nodes are only reported; the tree keeps working.
    connect(m_groups, &GroupingTree::groupingFailed, this, [this](const DbError &e) { showFieldError(this, userMessage(e)); });
    auto *pictures = new QWidget;
    auto *pictureLayout = new QVBoxLayout(pictures);
    // Two framed, centred labels of at least 160×160 share the picture tab equally.
    for (QLabel **label : {&m_picture1, &m_picture2}) {
        *label = new QLabel;
        (*label)->setAlignment(Qt::AlignCenter);
        (*label)->setMinimumSize(160, 160);
        (*label)->setFrameShape(QFrame::StyledPanel);
        pictureLayout->addWidget(*label, 1);
    }
    m_picture1->setObjectName(QStringLiteral("img1"));
    m_picture2->setObjectName(QStringLiteral("img2"));
    auto *side = new QTabWidget(this);
    side->addTab(m_groups, QStringLiteral("【过滤类别】"));
    side->addTab(pictures, QStringLiteral("【货品图片】"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(side);
    splitter->addWidget(m_pages);
    // The grid side takes any extra width, and the tree side starts at 210 pixels.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({210, 790});

    auto *top = new QHBoxLayout;
    top->addWidget(toolBar, 1);
    top->addWidget(shownBox);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(m_findBar);
    layout->addWidget(splitter, 1);
}

// Any page other than the unit grid counts as the base-unit grid.
DBGrid *TFBaseStoreSum::activeGrid() const
{
    return m_pages->currentWidget() == m_unitGrid ? m_unitGrid : m_baseGrid;
}

// The base class runs first on every show. The setup below is guarded by m_opened so it runs only
// on the first show.
void TFBaseStoreSum::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    host().WriteLog(formClass(), 0);
    for (DBGrid *grid : {m_baseGrid, m_unitGrid})
        grid->applyLooks(host().accOption());
    // A child window of the main window fills it whenever it comes to the front.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        frame->showMaximized();
        // Without this connection, a restored child window would stay restored when it came back
        // to the front.
        connect(frame, &QMdiSubWindow::aboutToActivate, frame, &QMdiSubWindow::showMaximized);
    }
    // One DbError from building the tree or reading the find columns stops the rest of the setup
    // and is shown. An error on one foreign table's values only leaves that table's list empty.
    Database &db = host().DBCon();
    try {
        m_groups->build(0);
        m_findBar->setColumns(columnlayout::findColumns(db, formClass()), [&db](const QString &foreignTable) {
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

// A double-click on the toolbar opens the find-column layout editor for this form, and the event
// is swallowed. The editor writes back into param, and the text "true" means the columns must be
// read again. Every other event goes to the base class.
bool TFBaseStoreSum::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_toolBar) {
        // The find bar's columns are this form's own layout.
        QString param = formClass();
        host().openSystem(QStringLiteral("TFBaseGrid"), param, 0, 1);
        if (param == u"true") {
            Database &db = host().DBCon();
            try {
                m_findBar->setColumns(columnlayout::findColumns(db, formClass()), [&db](const QString &foreignTable) {
                    return columnlayout::foreignValues(db, foreignTable);
                });
            } catch (const DbError &e) {
                showFieldError(this, userMessage(e));
            }
        }
        return true;
    }
    return TFBaseCom::eventFilter(watched, event);
}

// m_find is cleared first, so an empty find bar leaves no condition and a failed build leaves none
// either. It returns false only when the database raises an error; the caller then skips the load.
bool TFBaseStoreSum::buildFind()
{
    m_find = {};
    const std::optional<FindBar::Search> search = m_findBar->search();
    if (!search)
        return true;
    try {
        Database &db = host().DBCon();
        m_find = listquery::findPredicate(db, search->column, db.tableColumns(QStringLiteral("B_Goods")), search->dataType, search->token,
                                          search->value);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return false;
    }
    return true;
}

void TFBaseStoreSum::sbt_FindClick()
{
    if (buildFind())
        load();
}

// A click reads the tree's chosen node and replaces m_tree, clears the find condition, and loads.
// With no node chosen, or when reading it fails, nothing is reloaded.
void TFBaseStoreSum::TVClick()
{
    try {
        const std::optional<GroupingTree::Choice> choice = m_groups->selected();
        if (!choice)
            return;
        // Under "仓库" the tree chooses the stores that get columns; the goods stay as they are.
        m_tree = m_groups->current() == StoreGrouping ? listquery::Predicate() : choice->condition;
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // The earlier search is dropped, so the click shows the whole chosen group rather than that
    // group within the last find.
    m_find = {};
    load();
}

// Under the store grouping, m_tree is cleared, because there the tree picks a store rather than
// goods. A store node other than the "everything" node puts its code in m_store, so only that
// store gets columns. Under any other grouping, m_store stays empty and every store gets columns.
void TFBaseStoreSum::load()
{
    const WaitCursor wait;
    m_store.clear();
    if (m_groups->current() == StoreGrouping) {
        m_tree = {};
        if (const std::optional<GroupingTree::Choice> choice = m_groups->selected(); choice && !choice->everything)
            m_store = choice->code;
    }
    std::shared_ptr<const StockSummary> summary;
    try {
        // Both models share this one summary, so the two pages always show the same read.
        summary = std::make_shared<const StockSummary>(StockSummaryReader(host().DBCon()).read(m_store, both(m_find, m_tree)));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return; // the grids keep what they show
    }
    for (StockSummaryModel *model : {m_baseUnits, m_units}) {
        model->setSummary(summary);
        model->setShown(StockSummaryModel::Shown(m_shown->checkedId()));
    }
    // The layout is applied after every load, so captions, widths and cost masks hold for the new
    // columns as well.
    applyLayout();
    showPictures(activeGrid());
}

// Reads the layout rows in ShowOrder. A row's UserTitle wins over its FileTitle unless it is
// empty. A money flag sets the host's money format, a width of 0 or less keeps the model's width,
// and visibility is always taken from the row. If the read fails, rows stays empty: every column
// keeps its own settings, and the cost masks and grid widths are still applied.
void TFBaseStoreSum::applyLayout()
{
    struct Row
    {
        QString field;
        QString title;
        bool money;
        int width;
        bool shown;
    };
    QList<Row> rows;
    try {
        QSqlQuery query = host().DBCon().exec(
            QStringLiteral("SELECT FileName, UserTitle, FileTitle, MoneyBit, GridWidth1, isShow1 FROM Dit_Grid WHERE TableName = ? ORDER BY ShowOrder"),
            {LayoutName});
        while (query.next()) {
            const QString user = query.value(1).toString();
            rows.append({query.value(0).toString(), user.isEmpty() ? query.value(2).toString() : user, query.value(3).toInt() != 0,
                         query.value(4).toInt(), query.value(5).toInt() != 0});
        }
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    // The cost mask is applied after the layout, so a layout that shows a cost column cannot
    // uncover it when the host refuses goods prices.
    const bool costHidden = !host().checkGoodsPrice();
    for (auto [model, grid] : {std::pair{m_baseUnits, m_baseGrid}, std::pair{m_units, m_unitGrid}}) {
        // Columns the layout does not name keep their own settings.
        for (const Row &row : rows) {
            // A field that this page's model lacks is skipped, so one layout can serve both pages.
            // If two rows name the same field, the later row wins.
            const int c = model->columnOfField(row.field);
            if (c < 0)
                continue;
            StockSummaryModel::Column &column = model->columns()[c];
            if (!row.title.isEmpty())
                column.caption = row.title;
            if (row.money)
                column.format = host().asDitFormat();
            if (row.width > 0)
                column.width = row.width;
            column.visible = row.shown;
        }
        model->setCostHidden(costHidden);
        // The grid takes hidden state and width from the model's columns, including ones the
        // layout never named.
        for (int c = 0; c < model->columns().size(); ++c) {
            grid->setColumnHidden(c, !model->columns().at(c).visible);
            if (model->columns().at(c).width > 0)
                grid->setColumnWidth(c, model->columns().at(c).width);
        }
    }
}

// Opens the layout editor on "StoreSum". It continues only when the editor writes back "true".
void TFBaseStoreSum::sbt_ColumnsClick()
{
    QString param = LayoutName;
    host().openSystem(QStringLiteral("TFBaseGrid"), param, 1, 0);
    if (param != u"true")
        return;
    // The widths the user gave the columns of the first page are kept first.
    try {
        Database &db = host().DBCon();
        // Every width is written inside one transaction, and commit is reached only when all the
        // updates ran. Only visible columns of the base-unit page are stored, under their field
        // names.
        Transaction transaction(db);
        QSqlQuery update = db.prepare(QStringLiteral("UPDATE Dit_Grid SET GridWidth1 = ? WHERE TableName = ? AND FileName = ?"));
        for (int c = 0; c < m_baseUnits->columns().size(); ++c) {
            if (!m_baseGrid->isColumnHidden(c))
                db.run(update, {m_baseGrid->columnWidth(c), LayoutName, m_baseUnits->columns().at(c).field});
        }
        transaction.commit();
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    // The layout is re-applied even after a failed save, so the editor's other changes still show.
    applyLayout();
}

// Only the visible page drives the pictures. With no current row, both labels are cleared. An
// empty image name falls back to "projuct.jpg" in the "img" folder of the system path.
void TFBaseStoreSum::showPictures(DBGrid *grid)
{
    if (grid != activeGrid())
        return;
    auto *model = static_cast<StockSummaryModel *>(grid->model());
    const StockSummary::Line *line = grid->currentIndex().isValid() ? model->line(grid->currentIndex().row()) : nullptr;
    const QDir folder(QDir(host().asSysPath()).filePath(QStringLiteral("img")));
    for (auto [label, name] : {std::pair{m_picture1, line ? line->image1 : QString()}, std::pair{m_picture2, line ? line->image2 : QString()}}) {
        // A name is a file of the picture folder, never a path that leads out of it.
        const QString file = name.isEmpty() ? QStringLiteral("projuct.jpg") : name;
        QPixmap picture;
        // A name such as "a/b.jpg" has the file name "b.jpg", which differs from it, so it loads
        // nothing. A file that is missing or cannot be read leaves the label blank.
        if (line && QFileInfo(file).fileName() == file && folder.exists(file))
            picture.load(folder.filePath(file));
        // Pictures are scaled to the label's current size, keeping their aspect ratio.
        label->setPixmap(picture.isNull() ? QPixmap()
                                          : picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

// Stops the goods item on the current row of the visible page. It does nothing when no row is
// current. If the database refuses, the user is told and nothing is reloaded.
void TFBaseStoreSum::pm_StopGoodsClick()
{
    DBGrid *grid = activeGrid();
    const StockSummary::Line *line =
        grid->currentIndex().isValid() ? static_cast<StockSummaryModel *>(grid->model())->line(grid->currentIndex().row()) : nullptr;
    if (!line)
        return;
    try {
        stopGoods(host().DBCon(), line->goodsId);
    } catch (const DbError &e) {
        showSaveError(this, e);
        return;
    }
    // Reloads with the find bar's current condition, so the grids show the change.
    if (buildFind())
        load();
}

// Prints the visible page's grid, keyed by this form's tag.
void TFBaseStoreSum::sbt_PrintClick()
{
    host().openPrint(this, activeGrid(), 0, tag(), true);
}

void TFBaseStoreSum::sbt_ExportClick()
{
    exportGrid(this, activeGrid());
}

void TFBaseStoreSum::sbt_QuitClick()
{
    close();
}

// Always returns true, so closing is never refused; the main window is only told, with this form's
// tag.
bool TFBaseStoreSum::closingSteps()
{
    host().sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}
