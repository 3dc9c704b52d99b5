/*
 * Grid editor for the small classification tables that BasicDataCollection lists, one tab per
 * table. Each tab reopens m_rows on its table and lays out the grid columns from the dataset's
 * fields and stored titles. For tree-shaped tables it also builds a tree from the codes and fills
 * the parent choice that a save passes on. Commands and tab switches first push any open cell
 * editor into its row, and settleChanges asks about unsaved rows before anything that would lose
 * them. m_tab indexes the table list and moves only after the rows are settled.
 */
#include "Ubasecollect.h"

#include "services/dictionaries/basicdatacollection.h"

#include "core/document.h"
#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace pk;

namespace {

const QString DeleteQuestion = QStringLiteral("删除的数据将不能恢复！  确信要继续吗？ ");

} // namespace

// Loading waits for the first show; the constructor only builds the tab bar, commands, parent bar,
// tree and grid.
TFBaseCollect::TFBaseCollect(QWidget *parent)
    : TFBaseCom(parent)
    , m_rows(host().DBCon())
{
    setWindowTitle(QStringLiteral("基础资料"));
    setMinimumSize(640, 400);
    resize(760, 480);
    m_rows.setObjectName(QStringLiteral("Query"));

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabControl"));
    for (const CollectedTable &t : BasicDataCollection::tables())
        m_tabs->addTab(t.caption);
    connect(m_tabs, &QTabBar::currentChanged, this, &TFBaseCollect::tabChanging);

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    commands.add({QStringLiteral("新增"), QStringLiteral("新增内容"), QStringLiteral("新增"), QStringLiteral("Add"), 0, commandkey::New,
                  QStyle::SP_FileIcon},
                 [this] { sbt_AddClick(); });
    commands.add({QStringLiteral("保存"), QStringLiteral("保存修改内容"), QStringLiteral("保存"), QStringLiteral("Save"), 0, commandkey::Save,
                  QStyle::SP_DialogSaveButton},
                 [this] { sbt_SaveClick(); });
    commands.add({QStringLiteral("取消"), QStringLiteral("取消修改变动"), QStringLiteral("取消"), QStringLiteral("Cancel"), 0, commandkey::Cancel,
                  QStyle::SP_DialogCancelButton},
                 [this] { sbt_CancelClick(); });
    commands.add({QStringLiteral("删除"), QStringLiteral("删除选定内容"), QStringLiteral("删除"), QStringLiteral("Delete"), 0, commandkey::Delete,
                  QStyle::SP_TrashIcon},
                 [this] { sbt_DeleteClick(); });
    addOutputCommands(commands, {});

    m_parentBar = new QWidget(this);
    m_parent = new QComboBox(m_parentBar);
    m_parent->setObjectName(QStringLiteral("com_Parent"));
    m_parent->setMinimumWidth(160);
    auto *clear = formButton(QStringLiteral("置空"), QStringLiteral("sbt_ClearParent"), m_parentBar);
    connect(clear, &QPushButton::clicked, this, &TFBaseCollect::sbt_ClearParentClick);
    auto *parentLayout = new QHBoxLayout(m_parentBar);
    parentLayout->setContentsMargins(0, 0, 0, 0);
    parentLayout->addWidget(new QLabel(QStringLiteral("从属于"), m_parentBar));
    parentLayout->addWidget(m_parent);
    parentLayout->addWidget(clear);
    parentLayout->addStretch(1);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TV"));
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::itemClicked, this, &TFBaseCollect::treeClicked);
    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_Grid"));
    m_grid->setDataset(&m_rows);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(m_grid);
    split->setStretchFactor(1, 1);
    split->setSizes({180, 560});

    layout->insertWidget(0, m_tabs);
    layout->addWidget(m_parentBar);
    layout->addWidget(split, 1);
}

const CollectedTable &TFBaseCollect::table() const
{
    return BasicDataCollection::tables().at(m_tab);
}

void TFBaseCollect::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // Only the first show loads; later shows keep the rows as they are.
    if (m_opened)
        return;
    m_opened = true;
    m_grid->applyLooks(host().accOption());
    host().WriteLog(formClass(), 0);
    load();
}

// Leaving a tab with unsaved rows asks about them first; a save refused keeps the tab.
void TFBaseCollect::tabChanging(int index)
{
    if (index < 0 || index == m_tab)
        return;
    if (!settleChanges()) {
        // Blocking signals keeps the reset back to m_tab from re-entering this slot.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(m_tab);
        return;
    }
    m_tab = index;
    load();
}

// A cell still being typed in goes into its row before a command looks at the rows.
void TFBaseCollect::finishTyping()
{
    // Only a cell with an open editor is committed; committing and then closing makes the delegate
    // write the typed text into the model.
    if (QWidget *editor = m_grid->indexWidget(m_grid->currentIndex())) {
        Q_EMIT m_grid->itemDelegate()->commitData(editor);
        Q_EMIT m_grid->itemDelegate()->closeEditor(editor);
    }
}

bool TFBaseCollect::settleChanges()
{
    finishTyping();
    // With nothing pending in the current row and no cached updates, there is nothing to ask
    // about.
    if (!m_rows.hasPendingChanges() && !m_rows.hasCachedUpdates())
        return true;
    if (host().askYesNo(Document::UnsavedQuestion, QStringLiteral("提示"), MessageIcon::Question, this))
        return sbt_SaveClick();
    // No drops the row being edited and then every cached change.
    if (m_rows.isEditing())
        m_rows.cancel();
    m_rows.cancelUpdates();
    return true;
}

void TFBaseCollect::load()
{
    try {
        // On a read failure the columns, tree and parent bar keep their previous state.
        BasicDataCollection(host().DBCon()).open(m_rows, table());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    layoutColumns();
    m_tree->setVisible(table().tree);
    m_parentBar->setVisible(table().tree);
    if (table().tree)
        buildTree();
}

void TFBaseCollect::layoutColumns()
{
    // Stored titles are keyed by lower-cased field name, since field names are matched without
    // regard to case.
    QMap<QString, BasicDataCollection::ColumnTitle> titles;
    try {
        for (const auto &t : BasicDataCollection(host().DBCon()).columnTitles(table()))
            titles.insert(t.field.toLower(), t);
    } catch (const DbError &e) {
        // Without titles the grid still gets its columns, captioned by field name.
        showFieldError(this, userMessage(e));
    }
    QList<GridColumn> columns;
    for (int f = 0; f < m_rows.fieldCount(); ++f) {
        const QString field = m_rows.fieldName(f);
        GridColumn column;
        column.field = field;
        column.caption = field;
        if (field.compare(table().codeColumn, Qt::CaseInsensitive) == 0)
            column.caption = QStringLiteral("编号");
        else if (field.compare(table().nameColumn, Qt::CaseInsensitive) == 0)
            column.caption = QStringLiteral("名称");
        // Aut_ID and RowVer stay hidden and read-only; a stored title can hide other columns but
        // never show these two, because shown is only ANDed in.
        column.visible = field.compare(u"Aut_ID", Qt::CaseInsensitive) != 0 && field.compare(u"RowVer", Qt::CaseInsensitive) != 0;
        column.editable = column.visible;
        if (const auto t = titles.constFind(field.toLower()); t != titles.constEnd()) {
            column.caption = t->title;
            column.visible = column.visible && t->shown;
        }
        columns << column;
    }
    m_grid->setColumns(columns);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

// Each row under the node of its code without the last segment, fully expanded; the
// parent choice offers the same rows.
void TFBaseCollect::buildTree()
{
    m_tree->clear();
    // The chosen parent code is kept across the rebuild and reselected afterwards; if that code is
    // gone, findData gives -1 and max picks the blank entry.
    const QString chosen = m_parent->currentData().toString();
    m_parent->clear();
    m_parent->addItem(QString(), QString());
    const int code = m_rows.fieldIndex(table().codeColumn);
    const int name = m_rows.fieldIndex(table().nameColumn);
    std::vector<std::pair<QString, int>> byCode;
    for (int row = 0; row < m_rows.rowCount(); ++row)
        byCode.emplace_back(m_rows.valueAt(row, code).toString(), row);
    // Sorting by code puts each parent before its children, since a prefix sorts ahead of the
    // longer codes that start with it, so the parent node already exists when a child looks it up.
    std::sort(byCode.begin(), byCode.end());
    QMap<QString, QTreeWidgetItem *> nodes;
    for (const auto &[key, row] : byCode) {
        // Rows without a code are left out of both the tree and the parent choice.
        if (key.isEmpty())
            continue;
        const QString text = m_rows.valueAt(row, name).toString();
        // The parent key drops the last four characters, so code 00010003 goes under 0001. A
        // four-character code looks up the empty key, which is never inserted, and lands at top
        // level, as does any code whose parent is absent.
        QTreeWidgetItem *parent = nodes.value(key.left(key.size() - 4));
        auto *item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(m_tree, {text});
        item->setData(0, Qt::UserRole, key);
        nodes.insert(key, item);
        m_parent->addItem(QStringLiteral("%1 %2").arg(key, text), key);
    }
    m_tree->expandAll();
    m_parent->setCurrentIndex(std::max(0, m_parent->findData(chosen)));
}

void TFBaseCollect::treeClicked(QTreeWidgetItem *item)
{
    // A clicked node selects its code as the parent for the next save.
    if (item)
        m_parent->setCurrentIndex(std::max(0, m_parent->findData(item->data(0, Qt::UserRole))));
}

void TFBaseCollect::sbt_ClearParentClick()
{
    m_parent->setCurrentIndex(0);
}

void TFBaseCollect::sbt_AddClick()
{
    if (!allowed(right::Add))
        return;
    finishTyping();
    // The row being typed is kept, an untouched new one dropped.
    if (m_rows.isEditing()) {
        if (m_rows.isModified()) {
            m_rows.post();
                } else
            m_rows.cancel();
    }
    m_rows.append();
    m_grid->setFocus();
}

bool TFBaseCollect::sbt_SaveClick()
{
    finishTyping();
    // With nothing to write, the call counts as saved, even without the save right.
    if (!m_rows.hasPendingChanges() && !m_rows.hasCachedUpdates())
        return true;
    if (!allowed(right::Save))
        return false;
    std::optional<BasicDataCollection::Refusal> refusal;
    // Only tree tables send a parent code; the blank choice sends an empty one.
    const QString parent = table().tree ? m_parent->currentData().toString() : QString();
    try {
        // A false from retrying ends the save as not done, without a message from this method.
        if (!retrying([&] { refusal = BasicDataCollection(host().DBCon()).save(m_rows, table(), parent); }))
            return false;
    } catch (const DbError &e) {
        showSaveError(this, e);
        return false;
    }
    // A refusal leaves the rows unsaved. When the refusal names an empty required column, the
    // message names that column by its grid caption instead of using the service's text.
    if (refusal) {
        QString label = refusal->message;
        if (!refusal->emptyColumn.isEmpty()) {
            // The grid has a column per field, in field order.
            const int column = m_rows.fieldIndex(refusal->emptyColumn);
            const QString caption = column >= 0 ? m_grid->model()->headerData(column, Qt::Horizontal).toString() : refusal->emptyColumn;
            label = caption + QStringLiteral(" 不能为空！");
        }
        host().showMessage(label, QStringLiteral("提示"), MessageIcon::Information, this);
        return false;
    }
    host().showMessage(QStringLiteral("保存数据成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
    host().WriteLog(formClass(), 3);
    // Reloading after success picks up the written rows and rebuilds the tree and parent choice.
    load();
    return true;
}

void TFBaseCollect::sbt_CancelClick()
{
    // Cancel drops every unsaved row without asking and reloads the table.
    if (m_rows.isEditing())
        m_rows.cancel();
    m_rows.cancelUpdates();
    load();
}

void TFBaseCollect::sbt_DeleteClick()
{
    if (!allowed(right::Delete))
        return;
    // Unsaved rows are settled first, so that a refused delete cannot take them along.
    if (!settleChanges() || m_rows.isEmpty() || m_rows.currentRow() < 0)
        return;
    if (!host().askYesNo(DeleteQuestion, QStringLiteral("警告"), MessageIcon::Warning, this))
        return;
    try {
        if (!retrying([this] { BasicDataCollection(host().DBCon()).removeCurrent(m_rows); }))
            return;
    } catch (const DbError &e) {
        // Foreign-key failures get the message deleteErrorMessage builds from the error; any other
        // error gets a fixed one.
        const QString text = e.kind() == DbErrorKind::ForeignKey ? deleteErrorMessage(e) : QStringLiteral("删除出错！！！");
        host().showMessage(text, QStringLiteral("错误"), MessageIcon::Warning, this);
        return;
    }
    host().WriteLog(formClass(), 4);
    load();
}

bool TFBaseCollect::closingSteps()
{
    // Closing is refused when the user chose to save and the save failed. Otherwise the main
    // window is told that this child, identified by its tag, has closed.
    if (!settleChanges())
        return false;
    host().sendMessage(QStringLiteral("TFMain"), hostmessage::ChildClosed, tag(), 0);
    return true;
}
