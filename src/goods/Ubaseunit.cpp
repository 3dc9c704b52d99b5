/*
 * Edits the B_Unit word lists one class at a time. The first show loads the "单位" class and fills
 * the class chooser from B_DitClass. Choosing another class first settles any unsaved change, then
 * reloads the grid with that class's rows ordered by Aut_ID. Edits stay in m_units as cached
 * updates until saving, which checks the current row, stamps it with the shown class and writes
 * the batch through m_document; a delete is applied at once. Leaving a changed row, switching
 * class and closing all go through settlePendingChange, which m_settling guards against being
 * re-entered.
 */
#include "Ubaseunit.h"

#include "framework/commandbar.h"

#include "core/database.h"
#include "host/hostservices.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The class loaded on first show and selected once the class list has been filled.
const QString UnitClass = QStringLiteral("单位");

} // namespace

TFBaseUnit::TFBaseUnit(QWidget *parent)
    : TFBaseCom(parent)
    , m_units(pk::host().DBCon())
{
    setWindowTitle(QStringLiteral("数据字典编辑"));
    m_units.setObjectName(QStringLiteral("Query"));
    // Cached changes of m_units are written to B_Unit.
    m_units.setUpdateTable(QStringLiteral("B_Unit"));
    resize(580, 480);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *menu = new QMenu(this);
    CommandBar commands(this, toolBar, menu);
    commands.add({QStringLiteral("新增(F2)"), QStringLiteral("新增内容"), QStringLiteral("新增"), QStringLiteral("New"), pk::right::Add, commandkey::New,
                  QStyle::SP_FileIcon},
                 [this] { pm_NewClick(); });
    commands.add({QStringLiteral("保存(F4)"), QStringLiteral("保存修改内容"), QStringLiteral("保存"), QStringLiteral("Save"), pk::right::Save,
                  commandkey::Save, QStyle::SP_DialogSaveButton},
                 [this] { pm_SaveClick(); });
    commands.add({QStringLiteral("删除(F8)"), QStringLiteral("删除选定内容"), QStringLiteral("删除"), QStringLiteral("Delete"), pk::right::Delete,
                  commandkey::Delete, QStyle::SP_TrashIcon},
                 [this] { pm_DeleteClick(); });
    commands.add({QStringLiteral("取消(F9)"), QStringLiteral("取消修改变动"), QStringLiteral("取消"), QStringLiteral("Cancel"), 0, commandkey::Cancel,
                  QStyle::SP_DialogCancelButton},
                 [this] { pm_CancelClick(); });
    commands.addSeparator();
    commands.add({QStringLiteral("打印"), QStringLiteral("打印所有内容"), QStringLiteral("打印"), QStringLiteral("Print"), pk::right::Print, {},
                  QStyle::SP_FileDialogDetailedView},
                 [this] { sbt_PrintClick(); });
    commands.add({QStringLiteral("关闭"), QStringLiteral("退出关闭窗口"), QStringLiteral("关闭"), QStringLiteral("Quit"), 0, {},
                  QStyle::SP_DialogCloseButton},
                 [this] { sbt_QuitClick(); });

    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("cb_Class"));
    m_class->setToolTip(QStringLiteral("请选择类别"));
    auto *classLabel = new QLabel(QStringLiteral("类别"), this);
    classLabel->setBuddy(m_class);
    auto *classRow = new QHBoxLayout;
    classRow->addWidget(classLabel);
    classRow->addWidget(m_class, 1);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_Grid"));
    m_grid->setDataset(&m_units);
    m_grid->setColumns({{QStringLiteral("U_ID"), QStringLiteral("编号"), 80}, {QStringLiteral("U_Name"), QStringLiteral("名称"), 200}});
    m_grid->applyLooks(pk::host().accOption());
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid's context menu is the same menu the commands were added to, placed at the click
    // point mapped from viewport coordinates.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint &at) { menu->exec(m_grid->viewport()->mapToGlobal(at)); });
    setReportData(&m_units, m_grid->datasetModel());

    m_panel = new FieldPanel(&m_units, this);
    m_panel->setCodeColumn(QStringLiteral("U_ID"), QStringLiteral("dxDBEdit"));
    m_panel->addEdit(QStringLiteral("编号"), QStringLiteral("U_ID"));
    m_panel->addEdit(QStringLiteral("名称"), QStringLiteral("U_Name"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolBar);
    layout->addLayout(classRow);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_panel);

    // Leaving a changed row asks first.
    connect(&m_units, &pk::Dataset::beforeScroll, this, [this] {
        // A row still in Insert state is not questioned on scroll. A scroll caused while settling
        // is ignored, so the question is not asked a second time.
        if (!m_settling && m_units.state() != pk::Dataset::State::Insert)
            settlePendingChange();
    });
    connect(m_class, &QComboBox::currentIndexChanged, this, &TFBaseUnit::classChosen);
}

void TFBaseUnit::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // Loading happens on the first show only; later shows keep the class and rows already in
    // place.
    if (m_opened)
        return;
    m_opened = true;
    loadClass(UnitClass);
    // The blocker keeps addItem and setCurrentIndex from firing classChosen, which would settle
    // and reload the class just opened.
    const QSignalBlocker blocker(m_class);
    try {
        QSqlQuery classes = pk::host().DBCon().exec(QStringLiteral("SELECT C_Name FROM B_DitClass"));
        while (classes.next())
            m_class->addItem(classes.value(0).toString());
    } catch (const pk::DbError &e) {
        showFieldError(this, pk::userMessage(e));
    }
    // If B_DitClass has no "单位" entry, findText gives -1: the chooser shows nothing while the 单位
    // rows are loaded, and saving then stops at "类别不能为空".
    m_class->setCurrentIndex(m_class->findText(UnitClass));
    pk::host().WriteLog(formClass(), 0);
}

void TFBaseUnit::loadClass(const QString &unitClass)
{
    try {
        m_units.open(QStringLiteral("SELECT * FROM B_Unit WHERE Class = ? ORDER BY Aut_ID"), {unitClass});
        // Updated only after a successful open, so a failed open leaves it naming the class loaded
        // before.
        m_shownClass = unitClass;
    } catch (const pk::DbError &e) {
        showFieldError(this, pk::userMessage(e));
    }
}

bool TFBaseUnit::settlePendingChange()
{
    // The rollback restores m_settling on every way out, exceptions included.
    const QScopedValueRollback<bool> settling(m_settling, true);
    // The save answer counts as a failure without the Save right. Dropping cancels every cached
    // update, not just the current row.
    return settle(m_document, [this] { return allowed(pk::right::Save) && pm_SaveClick(); }, [this] { m_units.cancelUpdates(); });
}

bool TFBaseUnit::refuseDuplicateName()
{
    // Compares trimmed names against every other loaded row, which holds only the shown class; for
    // example, "箱 " matches an existing "箱". The comparison is exact and case-sensitive.
    const QString name = m_units.value(u"U_Name").toString().trimmed();
    const int nameField = m_units.fieldIndex(u"U_Name");
    for (int row = 0; row < m_units.rowCount(); ++row) {
        if (row != m_units.currentRow() && m_units.valueAt(row, nameField).toString().trimmed() == name) {
            showFieldError(this, QStringLiteral("此类别中已经有“%1”，不可以重复！").arg(name), m_panel->field(u"U_Name"));
            return true;
        }
    }
    return false;
}

void TFBaseUnit::classChosen()
{
    if (!settlePendingChange()) {
        // The change could not be saved: stay with the class it belongs to.
        const QSignalBlocker blocker(m_class);
        // Puts the chooser back while blocked, so classChosen is not entered again and the grid
        // keeps the class the change belongs to.
        m_class->setCurrentIndex(m_class->findText(m_shownClass));
        return;
    }
    loadClass(m_class->currentText());
}

void TFBaseUnit::pm_NewClick()
{
    // With nothing open there is nowhere to append, for example when the first load failed.
    if (!m_units.isOpen())
        return;
    m_units.append();
    m_panel->field(u"U_ID")->setFocus();
}

bool TFBaseUnit::pm_SaveClick()
{
    pk::HostServices &host = pk::host();
    // Nothing open means nothing unsaved, so close and class changes are allowed to go on.
    if (!m_units.isOpen())
        return true;
    if (m_units.isEditing()) {
        const QString unitClass = m_class->currentText().trimmed();
        if (unitClass.isEmpty()) {
            showFieldError(this, QStringLiteral("类别不能为空，请选择类别"), m_class);
            return false;
        }
        // The checks run in order: class, code, name, then duplicate name. The first failure
        // returns before posting, so the row stays in edit.
        if (m_panel->refuseEmpty(m_panel->field(u"U_ID"), QStringLiteral("编号不能为空"))
            || m_panel->refuseEmpty(m_panel->field(u"U_Name"), QStringLiteral("名称不能为空")) || refuseDuplicateName())
            return false;
        // The entry belongs to the class shown now, whichever class it was begun under.
        m_units.setValue(u"Class", unitClass);
        // post moves the edit into the cached updates, which the next check inspects to decide
        // whether anything needs writing.
        m_units.post();
    }
    if (!m_units.hasCachedUpdates())
        return true;
    try {
        // Either a false from retrying or a DbError counts as not saved; the success message and
        // log entry come only after the write.
        if (!retrying([this] { m_document.save(); }))
            return false;
    } catch (const pk::DbError &e) {
        showSaveError(this, e);
        return false;
    }
    host.showMessage(QStringLiteral("保存数据成功！"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
    host.WriteLog(formClass(), 3);
    return true;
}

void TFBaseUnit::pm_DeleteClick()
{
    pk::HostServices &host = pk::host();
    if (!m_units.isOpen() || m_units.isEmpty())
        return;
    if (!host.askYesNo(QStringLiteral("删除数据将不能恢复！ 你确信要删除吗？"), QStringLiteral("警告"), pk::MessageIcon::Warning, this))
        return;
    // The key is remembered before deleting, so the row can be found again once cancelUpdates
    // brings it back.
    const QVariant entry = m_units.value(u"Aut_ID");
    // Unlike edits, which wait for Save, a delete is applied to the database right away.
    m_units.deleteCurrent();
    try {
        m_units.applyUpdates();
        host.WriteLog(formClass(), 4);
    } catch (const pk::DbError &e) {
        m_units.cancelUpdates();
        m_units.locate(u"Aut_ID", entry); // the refused entry stays selected
        showFieldError(this, pk::deleteErrorMessage(e));
    }
}

void TFBaseUnit::pm_CancelClick()
{
    if (m_units.isOpen())
        m_units.cancelUpdates();
    // Logged even when nothing is open.
    pk::host().WriteLog(formClass(), 5);
}

void TFBaseUnit::sbt_PrintClick()
{
    pk::host().openPrint(this, m_grid, 0, tag(), true);
}

void TFBaseUnit::sbt_QuitClick()
{
    close();
}

bool TFBaseUnit::closingSteps()
{
    // Closing goes on only when the pending change was saved or dropped.
    return settlePendingChange();
}
