/*
 * Runs a list window: a command bar, a find bar, a category tree on the left that filters the
 * list, and tabs holding the grid. Load combines the base statement with the find predicate, the
 * tree condition and the order column, opens the dataset, and applies the stored column layout and
 * the find columns once. Add, Edit and Detail open a modal TFBaseInf editor of the declared class
 * with the current key, the mode, the rights and the tree preset, then reload the list and return
 * to the same row. Delete removes a row by its Aut_ID, and closing saves the layout and notifies
 * the main window.
 */
#include "tfbaselist.h"

#include "categorytree.h"
#include "commandbar.h"
#include "findbar.h"
#include "gridexport.h"
#include "tfbaseinf.h"

#include "core/columnlayout.h"
#include "core/database.h"
#include "entry/formregistry.h"
#include "host/accoption.h"
#include "host/hostservices.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QShortcut>
#include <QSplitter>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace pk;

namespace {

// Item data roles on tree nodes: the node's code, the column that code filters on, and the flag
// that marks the 全部 root.
enum NodeRole { CodeRole = Qt::UserRole + 1, FilterRole, EverythingRole };

} // namespace

TFBaseList::TFBaseList(QWidget *parent)
    : TFBaseCom(parent)
    , m_query(host().DBCon())
{
    setTag(29);
    // Makes the list a window of its own even though it has a parent.
    setWindowFlag(Qt::Window);
    m_query.setObjectName(QStringLiteral("Query"));
    resize(900, 560);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_List"));
    m_grid->setToolTip(QStringLiteral("双击形式对应内容的详细内容"));
    m_grid->setDataset(&m_query);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TFBaseList::sbt_DetailClick);
    connect(m_grid, &DBGrid::enterPressed, this, &TFBaseList::sbt_DetailClick);
    setReportData(&m_query, m_grid->datasetModel());

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    m_toolBar = commands.toolBar();
    m_menu = commands.menu();
    commands.add({QStringLiteral("查询"), QStringLiteral("查询单据内容"), QStringLiteral("查询"), QStringLiteral("Find"), right::Find,
                  commandkey::Find, QStyle::SP_FileDialogContentsView},
                 [this] { sbt_FindClick(); });
    commands.add({QStringLiteral("显示列"), QStringLiteral("显示列"), QString(), QStringLiteral("Columns"), 0, {}, QStyle::SP_FileDialogListView},
                 [this] { sbt_ColumnsClick(); });
    commands.add({QStringLiteral("新增"), QStringLiteral("新增数据"), QStringLiteral("新增"), QStringLiteral("Add"), right::Add, commandkey::New,
                  QStyle::SP_FileIcon},
                 [this] { sbt_AddClick(); });
    // Edit gets no toolbar caption and its menu item is hidden; the action still carries
    // right::Edit.
    commands.add({QString(), QString(), QStringLiteral("修改                  F5"), QStringLiteral("Edit"), right::Edit}, [this] { pm_EditClick(); })
        .item->setVisible(false);
    commands.add({QStringLiteral("删除"), QStringLiteral("删除内容"), QStringLiteral("删除"), QStringLiteral("Delete"), right::Delete,
                  commandkey::Delete, QStyle::SP_TrashIcon},
                 [this] { sbt_DeleteClick(); });
    commands.add({QStringLiteral("详细内容(&F11)"), QStringLiteral("详细内容"), QString(), QStringLiteral("Detail"), 0, {},
                  QStyle::SP_FileDialogInfoView},
                 [this] { sbt_DetailClick(); });
    addOutputCommands(commands, {.print = [this] { sbt_PrintClick(); },
                                 .printHint = QStringLiteral("打印单据内容"),
                                 .report = true,
                                 .reportFreeze = m_grid,
                                 .exportRows = [this] { sbt_ExportClick(); },
                                 .quit = [this] { sbt_QuitClick(); }});
    // F11 shows the find column's editor again.
    auto *refreshFind = new QShortcut(Qt::Key_F11, this);
    connect(refreshFind, &QShortcut::activated, this, &TFBaseList::FindFieldChanged);

    m_findBar = new FindBar(this);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    connect(m_findBar, &FindBar::findRequested, this, &TFBaseList::sbt_FindClick);
    connect(m_findBar, &FindBar::labelDoubleClicked, this, [this] {
        QString param = m_viewName;
        // param starts as the view name because openSystem takes it by reference.
        host().openSystem(QStringLiteral("TFBaseGrid"), param, 0, 1);
    });

    m_pages = new QTabWidget(this);
    auto *listPage = new QWidget;
    m_listLayout = new QVBoxLayout(listPage);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_listLayout->addWidget(m_grid, 1);
    m_pages->addTab(listPage, QStringLiteral("列表内容"));
    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("ts_Detail"));
    m_pages->addTab(details, QStringLiteral("详细内容"));

    m_tree = newCategoryTree(this);
    m_tree->setToolTip(QStringLiteral("点击对应内容，过滤"));
    connect(m_tree, &QTreeWidget::itemClicked, this, &TFBaseList::TVClick);
    auto *filterPage = new QWidget;
    m_filterLayout = new QVBoxLayout(filterPage);
    m_filterLayout->setContentsMargins(0, 0, 0, 0);
    m_filterLayout->addWidget(m_tree, 1);
    auto *filterPages = new QTabWidget(this);
    filterPages->addTab(filterPage, QStringLiteral("过滤类别"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(filterPages);
    splitter->addWidget(m_pages);
    splitter->setStretchFactor(1, 1);
    // Starts the tree at 200 pixels, and the stretch factor gives any extra width to the pages.
    splitter->setSizes({200, 700});

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    layout->addWidget(m_findBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_status);

    // The record count refreshes after each full reload and after each removed row.
    connect(&m_query, &Dataset::viewReset, this, &TFBaseList::updateStatus);
    connect(&m_query, &Dataset::rowRemoved, this, &TFBaseList::updateStatus);
}

void TFBaseList::setList(const QString &viewName, const QString &baseStatement, const QString &deleteTable, const QString &editorClass)
{
    // viewName keys the stored column layout and the find columns. deleteTable is the table
    // sbt_DeleteClick deletes from, and editorClass is the TFBaseInf form that Add, Edit and
    // Detail open.
    m_viewName = viewName;
    m_baseStatement = baseStatement;
    m_deleteTable = deleteTable;
    m_editorClass = editorClass;
}

void TFBaseList::setOrderColumn(const QString &column)
{
    // Stored as the connection's column reference, so Load can append it as the order.
    m_orderBy = listquery::columnReference(host().DBCon(), column);
}

QSet<QString> TFBaseList::maskedColumns() const
{
    // Cost columns are passed as masked only when checkGoodsPrice is false; otherwise nothing is
    // masked.
    return host().checkGoodsPrice() ? QSet<QString>() : m_costColumns;
}

void TFBaseList::Load(const QString &viewName, const listquery::Predicate &find)
{
    m_viewName = viewName;
    // The tree condition always comes from m_treeCondition, while the find predicate is the one
    // passed in.
    const listquery::Predicate statement = listquery::listStatement(m_baseStatement, find, m_treeCondition, m_orderBy);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_query.close();
        m_query.open(statement.sql, statement.params);
        // The layout is applied only on the first successful load; sbt_ColumnsClick clears the
        // flag to have it read again.
        if (!m_layoutApplied) {
            m_grid->applyLayout(m_viewName, host().asDitFormat(), maskedColumns());
            m_layoutApplied = true;
        }
        if (!m_findColumnsLoaded)
            loadFindColumns();
    } catch (const DbError &e) {
        // The wait cursor is restored on both paths, before the message and before the rowsLoaded
        // hook.
        QApplication::restoreOverrideCursor();
        showFieldError(this, userMessage(e));
        return;
    }
    QApplication::restoreOverrideCursor();
    rowsLoaded();
}

void TFBaseList::loadFindColumns()
{
    m_findColumnsLoaded = true;
    Database &db = host().DBCon();
    // A failed read of a foreign table's values yields an empty list, so the column is still
    // offered for searching.
    m_findBar->setColumns(columnlayout::findColumns(db, m_viewName), [&db](const QString &foreignTable) {
        try {
            return columnlayout::foreignValues(db, foreignTable);
        } catch (const DbError &) {
            return QList<std::pair<QString, QString>>();
        }
    });
}

void TFBaseList::updateStatus()
{
    m_status->showMessage(QStringLiteral("共 %1 条记录").arg(m_query.isOpen() ? m_query.rowCount() : 0));
}

void TFBaseList::BuildTree(const QString &codeColumn, const CategoryCaption &caption, const QString &filterColumn)
{
    m_presetColumn.clear();
    m_tree->clear();
    // Without a tree table, the tree stays empty and m_presetColumn stays cleared, so editors get
    // no preset column.
    if (m_treeTable.isEmpty())
        return;
    m_presetColumn = codeColumn;

    auto *everything = new QTreeWidgetItem(m_tree, {QStringLiteral("全部")});
    // The root carries % as its code and the everything flag, so selecting it removes the category
    // filter instead of matching a code.
    everything->setData(0, CodeRole, QStringLiteral("%"));
    everything->setData(0, FilterRole, filterColumn);
    everything->setData(0, EverythingRole, true);
    try {
        for (QTreeWidgetItem *node : addCategoryNodes(m_tree, TreeTable::nodes(host().DBCon(), m_treeTable, codeColumn, caption), CodeRole))
            node->setData(0, FilterRole, filterColumn);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseList::TVClick(QTreeWidgetItem *item)
{
    // Both are cleared first. A failed predicate then returns without reloading, and the cleared
    // condition applies at the next load.
    m_treeCondition = {};
    m_presetValue.clear();
    if (!item || m_tree->topLevelItemCount() == 0)
        return;
    const QString code = item->data(0, CodeRole).toString();
    try {
        m_treeCondition = listquery::treePredicate(host().DBCon(), item->data(0, FilterRole).toString(), code,
                                                   item->data(0, EverythingRole).toBool());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // The clicked code becomes the preset value that prepareEditor hands to new records.
    m_presetValue = code;
    // Loads without a find predicate, but m_find is kept and reload uses it again.
    Load(m_viewName, {});
}

void TFBaseList::FindFieldChanged()
{
    m_findBar->FindFieldChanged();
}

void TFBaseList::sbt_FindClick()
{
    // The grid layout is saved before reloading, so column changes the user made survive the new
    // result.
    saveLayout();
    m_find = {};
    if (const std::optional<FindBar::Search> search = m_findBar->search()) {
        QStringList columns;
        // The current result's field names are passed to findPredicate.
        for (int f = 0; f < m_query.fieldCount(); ++f)
            columns << m_query.fieldName(f);
        try {
            m_find = listquery::findPredicate(host().DBCon(), search->column, columns, search->dataType, search->token, search->value);
        } catch (const DbError &e) {
            showFieldError(this, userMessage(e));
            return;
        }
    }
    Load(m_viewName, m_find);
}

void TFBaseList::sbt_AddClick()
{
    OpenRecord(m_viewName, TFBaseInf::New);
    host().WriteLog(formClass(), 1);
}

void TFBaseList::pm_EditClick()
{
    OpenRecord(m_viewName, TFBaseInf::Edit);
    host().WriteLog(formClass(), 2);
}

void TFBaseList::sbt_DetailClick()
{
    OpenRecord(m_viewName, TFBaseInf::View);
}

void TFBaseList::prepareEditor(TFBaseInf *editor, int mode)
{
    // The key is the current row's Aut_ID, or 0 when no row is current.
    editor->setRecordKey(m_query.isOpen() && m_query.currentRow() >= 0 ? m_query.value(u"Aut_ID").toInt() : 0);
    editor->setOpenMode(mode);
    editor->setRights(secondaryRights());
    editor->setPreset(m_presetColumn, m_presetValue);
}

void TFBaseList::OpenRecord(const QString &, int mode)
{
    openEditor(m_editorClass, mode);
}

void TFBaseList::openEditor(const QString &editorClass, int mode)
{
    if (editorClass.isEmpty())
        return;
    // A true result from checkRight ends the call before any form is created.
    if (host().checkRight(editorClass, secondaryRightsRef()))
        return;
    std::unique_ptr<TFBase> form(createModalForm(editorClass));
    // A created form that is not a TFBaseInf is discarded by the unique_ptr.
    auto *editor = qobject_cast<TFBaseInf *>(form.get());
    if (!editor)
        return;
    // Back on the same row afterwards: the one edited, or the one just added.
    QVariant code = !m_relocateColumn.isEmpty() && m_query.currentRow() >= 0 ? m_query.value(m_relocateColumn) : QVariant();
    prepareEditor(editor, mode);
    editor->OpenData();
    editor->setWindowModality(Qt::ApplicationModal);
    editor->exec();
    // After a successful save, the editor's row replaces the remembered value, so a newly added
    // record is the one found again.
    if (!m_relocateColumn.isEmpty() && editor->isSaved() && editor->query()->isOpen() && editor->query()->currentRow() >= 0)
        code = editor->query()->value(m_relocateColumn);
    // The editor is destroyed before the reload, and the value to locate was already copied out.
    form.reset();
    reload();
    if (!m_relocateColumn.isEmpty() && code.isValid())
        m_query.locate(m_relocateColumn, code);
}

void TFBaseList::reload()
{
    Load(m_viewName, m_find);
}

CommandBar::Command TFBaseList::addCommand(const CommandSpec &declared, std::function<void()> handler)
{
    const CommandBar::Command command = CommandBar(this, m_toolBar, m_menu).add(declared, std::move(handler));
    // Before the separator that sets "关闭" apart.
    auto placeBefore = [](QWidget *bar, QAction *added, QAction *quit) {
        if (!added || !quit)
            return;
        const QList<QAction *> actions = bar->actions();
        const qsizetype at = actions.indexOf(quit);
        // The new action goes in front of the separator that sits just before Quit. If Quit is
        // first or has no separator before it, the action goes in front of Quit itself.
        bar->insertAction(at > 0 && actions.at(at - 1)->isSeparator() ? actions.at(at - 1) : quit, added);
    };
    placeBefore(m_toolBar, command.tool, findChild<QAction *>(QStringLiteral("sbt_Quit")));
    placeBefore(m_menu, command.item, findChild<QAction *>(QStringLiteral("pm_Quit")));
    return command;
}

void TFBaseList::sbt_DeleteClick()
{
    deleteCurrentRow();
}

void TFBaseList::deleteCurrentRow(const std::function<QString()> &remove)
{
    if (!m_query.isOpen() || m_query.isEmpty() || m_query.currentRow() < 0)
        return;
    if (!host().askYesNo(QStringLiteral("删除的数据将不能恢复！你确信要删除吗？"), QStringLiteral("警告"), MessageIcon::Warning, this))
        return;
    // The key is read after the question, while the same row is still current.
    const QVariant key = m_query.value(u"Aut_ID");
    const auto removeRow = [this, &key] {
        Database &db = host().DBCon();
        // Anything other than exactly one deleted row is reported as already removed by another
        // user.
        return db.execute(QStringLiteral("DELETE FROM %1 WHERE Aut_ID = ?").arg(db.quote(m_deleteTable)), {key}) == 1
            ? QString()
            : QStringLiteral("该数据已被其他用户删除！");
    };
    QString refusal;
    try {
        // A caller's remove function replaces the default DELETE; an empty string means the row is
        // gone, and the log entry is written only then.
        refusal = remove ? remove() : removeRow();
        if (refusal.isEmpty())
            host().WriteLog(formClass(), 4);
    } catch (const DbError &e) {
        refusal = deleteErrorMessage(e);
    }
    // Reloads on every outcome, then selects the refused row again by its Aut_ID.
    reload();
    // A refused delete leaves the row selected.
    if (!refusal.isEmpty()) {
        m_query.locate(u"Aut_ID", key);
        showFieldError(this, refusal);
    }
}

void TFBaseList::sbt_PrintClick()
{
    host().openPrint(this, m_grid, 0, tag(), true);
}

void TFBaseList::sbt_ColumnsClick()
{
    QString param = m_viewName;
    host().openSystem(QStringLiteral("TFBaseGrid"), param, 1, 0);
    // Only when openSystem writes back true are the layout saved and reapplied.
    if (param != u"true")
        return;
    saveLayout();
    // Clearing the flag makes the next Load read the stored layout again.
    m_layoutApplied = false;
    Load(m_viewName, {});
}

void TFBaseList::sbt_ExportClick()
{
    exportGrid(this, m_grid);
}

void TFBaseList::saveLayout()
{
    // Nothing is saved before a layout has been applied, so the grid's initial columns never
    // overwrite the stored ones.
    if (m_layoutApplied && !m_viewName.isEmpty())
        m_grid->saveLayout(m_viewName);
}

void TFBaseList::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // The opening steps run only on the first show.
    if (m_opened)
        return;
    m_opened = true;
    InitControls();
    m_grid->applyLooks(host().accOption());
    host().WriteLog(formClass(), 0);
    host().sendMessage(QStringLiteral("TFBaseHelp"), hostmessage::FrameOpened, 4, 0);
    // A child window of the main window fills it.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
}

void TFBaseList::sbt_QuitClick()
{
    close();
}

bool TFBaseList::closingSteps()
{
    m_tree->clear();
    try {
        // A failed layout save only logs a warning, so the window still closes.
        saveLayout();
    } catch (const DbError &e) {
        qWarning("list layout not saved: %s", qUtf8Printable(userMessage(e)));
    }
    // The main window is told about the close with this list's tag, and closing is always allowed.
    host().sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}

