/*
 * Implements the category-tree editor: a tree built from the tree table on the left, and a field
 * panel bound to an editable dataset of the same table on the right. On first show it logs,
 * notifies the host, builds the tree and opens the dataset. A node click first settles pending
 * changes through the document, then stores the node's code and moves the dataset to that row so
 * the panel shows it. Adding appends a row whose code and level TableNewRecord computes from the
 * current code and the mode addNode set just before. Save writes through the document, rebuilds
 * the tree and reselects the saved node; delete accepts only leaf nodes, and only after
 * confirmation.
 */
#include "tfbasetree.h"

#include "categorytree.h"

#include "core/codes.h"
#include "core/database.h"
#include "core/treetable.h"
#include "host/hostservices.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The item data role that holds each node's code: addCategoryNodes stores it here, and TVClick and
// selectNode read it back, so all three must use the same role.
constexpr int CodeRole = Qt::UserRole + 1;

} // namespace

TFBaseTree::TFBaseTree(QWidget *parent)
    : TFBaseCom(parent)
    , m_table(pk::host().DBCon())
{
    setTag(31);
    m_table.setObjectName(QStringLiteral("Table"));
    resize(640, 460);

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    m_sibling = commands.add({QStringLiteral("新增同级(F2)"), QStringLiteral("新增同级内容"), QStringLiteral("增加父节点           F2 "),
                              QStringLiteral("PNode"), pk::right::Add, commandkey::New, QStyle::SP_FileIcon},
                             [this] { pm_PNodeClick(); });
    m_child = commands.add({QStringLiteral("新增下级(F3)"), QStringLiteral("新增下级内容"), QStringLiteral("增加子节点           F3"),
                            QStringLiteral("CNode"), pk::right::Add, commandkey::AddChild, QStyle::SP_FileDialogNewFolder},
                           [this] { pm_CNodeClick(); });
    m_save = commands.add({QStringLiteral("保存(F4)"), QStringLiteral("保存修改内容"), QStringLiteral("保存                       F4"),
                           QStringLiteral("Save"), pk::right::Save, commandkey::Save, QStyle::SP_DialogSaveButton},
                          [this] { pm_SaveClick(); });
    m_delete = commands.add({QStringLiteral("删除(F8)"), QStringLiteral("删除选定内容"), QStringLiteral("删除                       F8"),
                             QStringLiteral("Delete"), pk::right::Delete, commandkey::Delete, QStyle::SP_TrashIcon},
                            [this] { pm_DeleteClick(); });
    commands.add({QStringLiteral("取消(F9)"), QStringLiteral("取消修改变动"), QStringLiteral("取消                       F9"),
                  QStringLiteral("Cancel"), 0, commandkey::Cancel, QStyle::SP_DialogCancelButton},
                 [this] { pm_CancelClick(); });
    addOutputCommands(commands, {.quitHint = QStringLiteral("退出关闭窗口")});

    m_tree = newCategoryTree(this);
    connect(m_tree, &QTreeWidget::itemClicked, this, &TFBaseTree::TVClick);

    // The panel edits the current row of m_table, so the locate calls below also change what the
    // panel shows.
    m_panel = new FieldPanel(&m_table, this);
    m_panel->setObjectName(QStringLiteral("P"));
    m_panel->setFixedWidth(260);
    m_hint = new QLabel(QStringLiteral(" 新增(同级，下级),请先选择级别资料!"), this);
    m_hint->setObjectName(QStringLiteral("lbINF"));

    auto *right = new QVBoxLayout;
    right->addWidget(m_hint);
    right->addWidget(m_panel, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(m_tree, 1);
    body->addLayout(right);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(body, 1);

    connect(&m_table, &pk::Dataset::newRecord, this, &TFBaseTree::TableNewRecord);
    connect(&m_table, &pk::Dataset::currentChanged, this, [this] { TableAfterScroll(); });
    InitControls();
}

void TFBaseTree::setTree(const QString &table, const QString &codeColumn, const QString &nameColumn)
{
    m_tableName = table;
    m_codeColumn = codeColumn;
    m_nameColumn = nameColumn;
    // The caption defaults to the name column alone; a concrete tree that calls setCaption must do
    // so after setTree, or this line overwrites it.
    m_caption = {{nameColumn}};
    m_table.setUpdateTable(table);
    m_panel->setCodeColumn(nameColumn, QStringLiteral("dxDBEdit1")); // the name edit carries the frame's name
}

void TFBaseTree::buildTree()
{
    // A rebuild drops every item, including the current one, so callers reselect a node with
    // selectNode afterwards.
    m_tree->clear();
    // Level-1 nodes, deeper nodes, and the selected node (an open folder) whatever its level.
    const QPixmap selected = style()->standardPixmap(QStyle::SP_DirOpenIcon);
    QIcon topIcon = style()->standardIcon(QStyle::SP_DirIcon);
    QIcon nodeIcon = style()->standardIcon(QStyle::SP_FileIcon);
    topIcon.addPixmap(selected, QIcon::Selected);
    nodeIcon.addPixmap(selected, QIcon::Selected);
    try {
        for (QTreeWidgetItem *item : addCategoryNodes(m_tree, pk::TreeTable::nodes(pk::host().DBCon(), m_tableName, m_codeColumn, m_caption), CodeRole))
            item->setIcon(0, item->parent() ? nodeIcon : topIcon);
    } catch (const pk::DbError &e) {
        // A read error is reported here rather than passed on, so the frame stays open with
        // whatever the tree holds.
        showSaveError(this, e);
    }
    // After a rebuild no node is current or highlighted until selectNode or a click picks one.
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
}

void TFBaseTree::selectNode(const QString &code)
{
    // Walks all items depth first and takes the first match; an unknown or empty code leaves the
    // selection as it was.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->data(0, CodeRole).toString() == code) {
            m_tree->setCurrentItem(*it);
            m_tree->scrollToItem(*it);
            return;
        }
    }
}

void TFBaseTree::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // Later shows, such as a restore after minimising, neither rebuild the tree nor reopen the
    // dataset.
    if (m_opened)
        return;
    m_opened = true;
    // The creation steps, once the concrete form's class name is known.
    pk::host().WriteLog(formClass(), 0);
    pk::host().sendMessage(QStringLiteral("TFBaseHelp"), pk::hostmessage::FrameOpened, 3, 0);
    buildTree();
    OpenData();
}

void TFBaseTree::OpenData()
{
    try {
        // Every row is loaded, so locate can reach any node the tree shows.
        m_table.open(QStringLiteral("SELECT * FROM %1").arg(pk::host().DBCon().quote(m_tableName)));
    } catch (const pk::DbError &) {
        showFieldError(this, QStringLiteral("打开数据出错！"));
    }
}

bool TFBaseTree::settlePendingChanges()
{
    // The save branch succeeds only when the user holds the Save right and pm_SaveClick leaves
    // nothing unsaved; cancel drops the cached changes.
    return settle(m_document, [this] { return allowed(pk::right::Save) && pm_SaveClick(); }, [this] { pm_CancelClick(); });
}

void TFBaseTree::TVClick(QTreeWidgetItem *item)
{
    // Clicks on no item, on an empty tree, or on an item without a code are ignored.
    if (!item || m_tree->topLevelItemCount() == 0)
        return;
    const QString code = item->data(0, CodeRole).toString();
    if (code.isEmpty())
        return;
    // A save that is refused keeps the node being edited.
    const QString before = m_currentCode;
    if (!settlePendingChanges()) {
        // The click has already moved the highlight, so it is put back on the node still being
        // edited.
        selectNode(before);
        return;
    }
    m_currentCode = code;
    selectNode(code); // the tree may have been built anew by the save
    if (QTreeWidgetItem *current = m_tree->currentItem())
        nodeSelected(current);
    // Moving the dataset to the node's row makes the panel show that node's fields.
    if (m_table.isOpen())
        m_table.locate(m_codeColumn, m_currentCode);
}

void TFBaseTree::nodeSelected(QTreeWidgetItem *)
{
}

void TFBaseTree::addNode(AddMode mode)
{
    // A second add while a row is still being inserted is ignored, as is any add before the table
    // is open.
    if (!m_table.isOpen() || m_table.state() == pk::Dataset::State::Insert)
        return;
    if (QWidget *name = nameEdit(); name && name->isEnabled())
        name->setFocus();
    // The mode must be set before append, because TableNewRecord reads it while the new row is
    // being created.
    m_addMode = mode;
    m_table.append();
    // TableNewRecord may cancel the row after a refusal or an error, so nodeAdded runs only if the
    // insert is still in progress.
    if (m_table.state() == pk::Dataset::State::Insert)
        nodeAdded();
}

void TFBaseTree::pm_PNodeClick()
{
    addNode(AddMode::Sibling);
}

void TFBaseTree::pm_CNodeClick()
{
    addNode(AddMode::Child);
}

void TFBaseTree::TableNewRecord()
{
    QString code = m_currentCode;
    AddMode mode = m_addMode;
    // With no node chosen (level 0), the new node is always a top-level sibling, whichever command
    // was used.
    if (pk::treecode::level(code) == 0) {
        code.clear();
        mode = AddMode::Sibling;
    }
    try {
        pk::TreeTable tree(pk::host().DBCon(), m_tableName, m_codeColumn);
        // The tree table works out the next free code and its level, or returns a refusal text.
        // For example, a child of a four-character level-1 code gets that code plus four more
        // characters.
        const pk::TreeTable::NewNode node = mode == AddMode::Sibling ? tree.sibling(code) : tree.child(code);
        if (!node.refusal.isEmpty()) {
            pk::host().showMessage(node.refusal, QStringLiteral("提示"), pk::MessageIcon::Information, this);
            // The appended row is withdrawn, so no half-made node stays pending.
            m_table.cancel();
            return;
        }
        m_table.setValue(m_codeColumn, node.code);
        // The level is written to a fixed column name, so every tree table used here needs a
        // LevelNum column.
        m_table.setValue(u"LevelNum", node.level);
    } catch (const pk::DbError &e) {
        m_table.cancel();
        showFieldError(this, pk::userMessage(e));
    }
}

void TFBaseTree::TableAfterScroll()
{
}

void TFBaseTree::giveFreshCode()
{
    // Another program saved the code meanwhile: the new node takes the next free one, so
    // that Save can simply be pressed again.
    if (m_table.updateStatus() != pk::Dataset::UpdateStatus::Inserted)
        return;
    QString code = m_currentCode;
    AddMode mode = m_addMode;
    if (pk::treecode::level(code) == 0) {
        code.clear();
        mode = AddMode::Sibling;
    }
    pk::TreeTable tree(pk::host().DBCon(), m_tableName, m_codeColumn);
    const pk::TreeTable::NewNode node = mode == AddMode::Sibling ? tree.sibling(code) : tree.child(code);
    // After a refusal the row keeps its clashing code, and the next Save fails the same way.
    if (node.refusal.isEmpty())
        m_table.setValue(m_codeColumn, node.code);
}

bool TFBaseTree::pm_SaveClick()
{
    pk::HostServices &host = pk::host();
    QWidget *name = nameEdit();
    // A blank or whitespace-only name stops the save and focuses the field, even when nothing else
    // changed.
    if (name && m_table.isOpen() && m_table.currentRow() >= 0 && FieldPanel::fieldText(name).trimmed().isEmpty()) {
        showFieldError(this, name->toolTip() + QStringLiteral("不能为空！"), name);
        return false;
    }
    // Having nothing to write counts as success, so a node click or a close can go ahead.
    if (!m_table.isOpen() || !m_table.hasPendingChanges())
        return true;
    if (!checkBeforeSave())
        return false;
    try {
        // When retrying gives up, the save ends quietly, with no message, log entry or rebuild.
        if (!retrying([this] { writeChanges(); }))
            return false;
    } catch (const pk::DbError &e) {
        showSaveError(this, e);
        if (e.kind() == pk::DbErrorKind::DuplicateKey)
            giveFreshCode();
        return false;
    }
    host.showMessage(QStringLiteral("保存节点成功！"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
    host.WriteLog(formClass(), 3);
    // The saved code is read before the rebuild. If there is no current row, the node that was
    // selected before is shown again.
    const QString saved = m_table.currentRow() >= 0 ? m_table.value(m_codeColumn).toString() : QString();
    buildTree();
    selectNode(saved.isEmpty() ? m_currentCode : saved);
    return true;
}

void TFBaseTree::writeChanges()
{
    m_document.save();
}

void TFBaseTree::pm_DeleteClick()
{
    pk::HostServices &host = pk::host();
    // Only a selected node can be deleted.
    if (!m_table.isOpen() || m_table.isEmpty() || m_currentCode.isEmpty())
        return;
    pk::TreeTable tree(host.DBCon(), m_tableName, m_codeColumn);
    // Only leaf nodes can be deleted. The database is checked for children before the user is
    // asked.
    if (tree.hasDescendants(m_currentCode)) {
        host.showMessage(QStringLiteral("不能删除此父节点！ 必须先删除它的子节点？"), QStringLiteral("警告"), pk::MessageIcon::Warning, this);
        return;
    }
    if (!host.askYesNo(QStringLiteral("删除将不能恢复！ 确信要删除吗？"), QStringLiteral("警告"), pk::MessageIcon::Warning, this))
        return;
    QString refusal;
    try {
        // If the row cannot be found, nothing is deleted, yet the code is still cleared and the
        // tree rebuilt below.
        if (m_table.locate(m_codeColumn, m_currentCode)) {
            m_table.deleteCurrent();
            m_table.applyUpdates();
        }
    } catch (const pk::DbError &e) {
        // The pending delete is withdrawn so the dataset matches the database again. Errors of
        // kind Other get a generic message; recognised kinds get deleteErrorMessage's text.
        m_table.cancelUpdates();
        refusal = e.kind() == pk::DbErrorKind::Other ? QStringLiteral("删除出错！！！") : pk::deleteErrorMessage(e);
    }
    if (!refusal.isEmpty()) {
        // The node that was refused stays selected and shown, with its fields.
        m_table.locate(m_codeColumn, m_currentCode);
        selectNode(m_currentCode);
        showFieldError(this, refusal);
        return;
    }
    // With no code left, the next add creates a top-level node until another node is clicked.
    m_currentCode.clear();
    host.WriteLog(formClass(), 4);
    buildTree();
}

void TFBaseTree::pm_CancelClick()
{
    // Drops every cached change, including an appended node; nothing was written, so the tree is
    // not rebuilt.
    if (m_table.isOpen())
        m_table.cancelUpdates();
    pk::host().WriteLog(formClass(), 5);
}

void TFBaseTree::sbt_QuitClick()
{
    close();
}

bool TFBaseTree::closingSteps()
{
    // Closing uses the same settle step as a node click, and its result decides whether closing
    // goes on.
    return settlePendingChanges();
}

void TFBaseTree::restrictToHeadOffice()
{
    // The buttons of all four commands are hidden, but the keys are disabled only for adding and
    // deleting, so the Save key stays active.
    for (const CommandBar::Command *command : {&m_sibling, &m_child, &m_save, &m_delete})
        command->tool->setVisible(false);
    for (const CommandBar::Command *command : {&m_sibling, &m_child, &m_delete})
        command->key->setEnabled(false);
}
