/*
 * Runs a modal editor for one record: a command bar with Add, Save, Cancel, record moves, a print
 * menu and Close; a large title between previous and next arrows; a body layout for the concrete
 * editor's fields; and a status line showing the position. The concrete editor declares its table,
 * key column and title through setRecord, places its panels and look-ups, and implements OpenData,
 * usually through openRecord. The opener sets the mode, the key and the preset before OpenData and
 * reads isSaved afterwards. Moving and closing go through settlePendingChanges, and Save writes
 * through the document in one transaction.
 */
#include "tfbaseinf.h"

#include "commandbar.h"

#include "core/database.h"
#include "core/wordlists.h"
#include "entry/pkbase.h"
#include "host/hostservices.h"
#include "services/codes/autoid.h"

#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFBaseInf::TFBaseInf(QWidget *parent)
    : TFBaseCom(parent)
    , m_query(pk::host().DBCon())
{
    m_query.setObjectName(QStringLiteral("Query"));
    resize(720, 520);

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    QToolBar *toolBar = commands.toolBar();
    m_toolBar = toolBar;
    m_menu = commands.menu();
    commands.add({QStringLiteral("新增(&F2)"), QStringLiteral("内容新增"), QStringLiteral("新增                     F2"), QStringLiteral("Add"),
                  pk::right::Add, commandkey::New, QStyle::SP_FileIcon},
                 [this] { pm_AddClick(); });
    commands.add({QStringLiteral("保存(&F4)"), QStringLiteral("保存改动变更"), QStringLiteral("保存                     F4"),
                  QStringLiteral("Save"), pk::right::Save, commandkey::Save, QStyle::SP_DialogSaveButton},
                 [this] { pm_SaveClick(); });
    commands.add({QStringLiteral("取消(&F9)"), QStringLiteral("取消修改变更"), QStringLiteral("取消                     F9"),
                  QStringLiteral("Cancel"), 0, commandkey::Cancel, QStyle::SP_DialogCancelButton},
                 [this] { pm_CancelClick(); });
    const CommandBar::Command previous =
        commands.add({QStringLiteral("上一(&F6)"), QStringLiteral("上一条记录"), QString(), QStringLiteral("Pro")}, [this] { sbt_ProClick(); });
    const CommandBar::Command next =
        commands.add({QStringLiteral("下一(&F7)"), QStringLiteral("下一条记录"), QString(), QStringLiteral("Next")}, [this] { sbt_NextClick(); });
    // The toolbar buttons are hidden because the arrows beside the title do the same job; the menu
    // items stay.
    previous.tool->setVisible(false);
    next.tool->setVisible(false);
    commands.addSeparator(false);
    // The report menu's items check the print and design rights themselves.
    commands.add({QStringLiteral("打印"), QStringLiteral("打印内容"), QString(), QStringLiteral("Print"), 0, {}, QStyle::SP_FileDialogDetailedView},
                 [this, toolBar] {
                     // The report menu pops up under the toolbar button of the action named
                     // sbt_Print.
                     pk::host().poMenu(reportMenu(), toolBar->widgetForAction(findChild<QAction *>(QStringLiteral("sbt_Print"))));
                 });
    commands.addSeparator();
    commands.add({QStringLiteral("关闭"), QStringLiteral("退出关闭"), QStringLiteral("关闭"), QStringLiteral("Quit"), 0, {},
                  QStyle::SP_DialogCloseButton},
                 [this] { sbt_QuitClick(); });

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lbl_Title"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    // The title is six points larger than the default font and bold.
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    m_title->setFont(titleFont);

    // The record's arrows beside the title.
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("bt_Pro"));
    m_previous->setArrowType(Qt::LeftArrow);
    m_previous->setToolTip(QStringLiteral("上一条记录"));
    connect(m_previous, &QToolButton::clicked, this, &TFBaseInf::sbt_ProClick);
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("bt_Next"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->setToolTip(QStringLiteral("下一条记录"));
    connect(m_next, &QToolButton::clicked, this, &TFBaseInf::sbt_NextClick);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(m_previous);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_next);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_body = new QVBoxLayout;
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(titleRow);
    layout->addLayout(m_body, 1);
    layout->addWidget(m_status);

    // Arrows and the position line refresh on every move and whenever the dataset's view is reset.
    connect(&m_query, &pk::Dataset::newRecord, this, [this] { QueryNewRecord(); });
    connect(&m_query, &pk::Dataset::currentChanged, this, &TFBaseInf::updateMoveButtons);
    connect(&m_query, &pk::Dataset::viewReset, this, &TFBaseInf::updateMoveButtons);
}

void TFBaseInf::addCommand(const CommandSpec &declared, std::function<void()> handler)
{
    // The new command is placed before sbt_Pro on the toolbar and before pm_Quit in the menu; if
    // an anchor is not found, it stays where CommandBar put it.
    const CommandBar::Command command = CommandBar(this, m_toolBar, m_menu).add(declared, std::move(handler));
    // With the record commands, before the moves and the print menu.
    if (QAction *previous = findChild<QAction *>(QStringLiteral("sbt_Pro")); command.tool && previous)
        m_toolBar->insertAction(previous, command.tool);
    if (QAction *quit = findChild<QAction *>(QStringLiteral("pm_Quit")); command.item && quit)
        m_menu->insertAction(quit, command.item);
}

void TFBaseInf::setRecord(const QString &table, const QString &keyColumn, const QString &title)
{
    m_tableName = table;
    m_keyColumn = keyColumn;
    // Must run before addPanel, which reads m_keyColumn to name the key editor.
    m_query.setUpdateTable(table);
    m_title->setText(title);
}

void TFBaseInf::setPreset(const QString &column, const QString &value)
{
    m_presetColumn = column;
    m_presetValue = value;
}

FieldPanel *TFBaseInf::addPanel(QWidget *parent)
{
    // Every panel is bound to m_query, so all panels edit the same current row.
    auto *panel = new FieldPanel(&m_query, parent ? parent : this);
    panel->setCodeColumn(m_keyColumn, QStringLiteral("dxDBEdit"));
    return panel;
}

DBLookupCombo *TFBaseInf::addLookup(FieldPanel *panel, const QString &label, const QString &column, const QString &listStatement,
                                    const QString &dictionaryClass, const QString &buttonHint)
{
    QToolButton *button = nullptr;
    // A button is requested only when a dictionary class is given. The list is not filled here;
    // loadLookupLists does that.
    DBLookupCombo *lookup = panel->addLookup(label, column, nullptr, dictionaryClass.isEmpty() ? QString() : buttonHint, &button);
    m_lookups.append({lookup, listStatement});
    if (button) {
        button->setObjectName(QStringLiteral("sbt_Open") + dictionaryClass);
        // After the dictionary window returns, every list is read again, so entries added there
        // show up.
        connect(button, &QToolButton::clicked, this, [this, dictionaryClass] {
            QString result;
            ::openBase(dictionaryClass, result, 0, 0);
            loadLookupLists();
        });
    }
    return lookup;
}

void TFBaseInf::loadLookupLists()
{
    for (const auto &[lookup, statement] : std::as_const(m_lookups))
        FieldPanel::fillLookup(lookup, statement);
}

void TFBaseInf::openRecord(const QString &selectAll)
{
    // A new record starts from an empty result of the same columns.
    if (m_openMode == New) {
        // The condition can never hold, so the open returns the columns with no rows; the appended
        // row then gets its key through newRecord. selectAll must not have a WHERE clause of its
        // own, because one is appended.
        m_query.open(selectAll + QStringLiteral(" WHERE 1 <> 1"));
        m_query.append();
    } else {
        // The record key is bound as a parameter against Aut_ID.
        m_query.open(selectAll + QStringLiteral(" WHERE Aut_ID = ?"), {m_recordKey});
    }
}

void TFBaseInf::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // Shows that come from the window system, such as a restore, are skipped. Every show the
    // program makes reruns the steps and clears m_saved.
    if (event->spontaneous())
        return;
    pk::host().WriteLog(formClass(), 0);
    pk::host().sendMessage(QStringLiteral("TFBaseHelp"), pk::hostmessage::FrameOpened, 5, 0);
    InitControls();
    m_saved = false;
    updateMoveButtons();
}

void TFBaseInf::pm_AddClick()
{
    if (!m_query.isOpen())
        return;
    m_query.append();
    pk::host().WriteLog(formClass(), 1);
}

void TFBaseInf::QueryNewRecord()
{
    if (!m_keyColumn.isEmpty() && m_query.hasField(m_keyColumn))
        m_query.setValue(m_keyColumn, pk::host().getAutoID(m_tableName, m_keyColumn, QString(), false, 3));
}

void TFBaseInf::writeChanges()
{
    // Both values are read before the save. A row whose Aut_ID is still null counts as new, and
    // only a new row with a non-empty code marks that code used.
    const bool isNew = m_query.hasField(u"Aut_ID") && m_query.value(u"Aut_ID").isNull();
    const QString code = m_keyColumn.isEmpty() ? QString() : m_query.value(m_keyColumn).toString();
    m_document.save([&] {
        if (isNew && !code.isEmpty())
            pk::AutoIdService(pk::host().DBCon()).markUsed(m_tableName, m_keyColumn, code);
    });
}

bool TFBaseInf::pm_SaveClick()
{
    pk::HostServices &host = pk::host();
    // Required fields are checked even when nothing is pending; a true result refuses the save.
    if (CheckRequired())
        return false;
    if (!m_query.isOpen() || !m_document.hasPendingChanges())
        return true;
    try {
        if (!retrying([this] { writeChanges(); }))
            return false;
    } catch (const pk::DbError &e) {
        // A concurrency refusal is shown under the 提示 title, and any other under 错误.
        const bool changedByOthers = e.kind() == pk::DbErrorKind::Concurrency;
        showFieldError(this, saveRefusal(e), nullptr, changedByOthers ? QStringLiteral("提示") : QStringLiteral("错误"));
        return false;
    }
    host.showMessage(QStringLiteral("保存数据成功"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
    host.WriteLog(formClass(), 3);
    // m_saved is set only here, so the opener sees true only after a save that succeeded.
    m_saved = true;
    return true;
}

QString TFBaseInf::saveRefusal(const pk::DbError &error) const
{
    return pk::saveErrorMessage(error);
}

void TFBaseInf::pm_CancelClick()
{
    if (m_query.isOpen())
        m_query.cancelUpdates();
    pk::host().WriteLog(formClass(), 5);
}

bool TFBaseInf::settlePendingChanges()
{
    return settle(m_document, [this] { return allowed(pk::right::Save) && pm_SaveClick(); }, [this] { pm_CancelClick(); });
}

void TFBaseInf::sbt_ProClick()
{
    // Moving on without changes still records a cancel.
    if (!m_document.hasPendingChanges())
        pm_CancelClick();
    else if (!settlePendingChanges())
        return;
    // A closed dataset is reopened through the concrete OpenData before moving.
    if (!m_query.isOpen())
        OpenData();
    if (!m_query.atFirst())
        m_query.prior();
    updateMoveButtons();
}

void TFBaseInf::sbt_NextClick()
{
    // Moving on without changes still records a cancel.
    if (!m_document.hasPendingChanges())
        pm_CancelClick();
    else if (!settlePendingChanges())
        return;
    if (!m_query.isOpen())
        OpenData();
    if (!m_query.atLast())
        m_query.next();
    updateMoveButtons();
}

// With 3 rows and the first current, Previous is disabled, Next is enabled and the line reads 第 1
// 条，共 3 条. An empty or closed dataset disables both arrows and clears the line.
void TFBaseInf::updateMoveButtons()
{
    const bool open = m_query.isOpen() && m_query.rowCount() > 0;
    m_previous->setEnabled(open && !m_query.atFirst());
    m_next->setEnabled(open && !m_query.atLast());
    m_status->showMessage(open ? QStringLiteral("第 %1 条，共 %2 条").arg(m_query.currentRow() + 1).arg(m_query.rowCount()) : QString());
}

void TFBaseInf::sbt_QuitClick()
{
    close();
}

bool TFBaseInf::closingSteps()
{
    // Without setAskOnClose(true), closing proceeds at once and pending changes are not written.
    if (!m_askOnClose)
        return true;
    return settlePendingChanges();
}

QStringList TFBaseInf::unitList(const QString &unitClass)
{
    return pk::wordlists::units(pk::host().DBCon(), unitClass);
}
