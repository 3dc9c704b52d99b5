#include "tfbaseinf.h"

#include "commandbar.h"

#include "core/database.h"
#include "core/wordlists.h"
#include "host/hostservices.h"

#include <QMenu>
#include <QMenuBar>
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

    auto *menuBar = new QMenuBar(this);
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    CommandBar commands(this, toolBar, menuBar->addMenu(QStringLiteral("操作(&O)")));
    commands.add(QStringLiteral("新增(&F2)"), QStringLiteral("内容新增"), QStringLiteral("新增                     F2"), QStringLiteral("Add"),
                 [this] { pm_AddClick(); }, Qt::Key_F2, QStyle::SP_FileIcon);
    commands.add(QStringLiteral("保存(&F4)"), QStringLiteral("保存改动变更"), QStringLiteral("保存                     F4"), QStringLiteral("Save"),
                 [this] { pm_SaveClick(); }, Qt::Key_F4, QStyle::SP_DialogSaveButton);
    commands.add(QStringLiteral("取消(&F9)"), QStringLiteral("取消修改变更"), QStringLiteral("取消                     F9"), QStringLiteral("Cancel"),
                 [this] { pm_CancelClick(); },
                 Qt::Key_F9, QStyle::SP_DialogCancelButton);
    const CommandBar::Command previous = commands.add(QStringLiteral("上一(&F6)"), QStringLiteral("上一条记录"), QString(),
                                                      QStringLiteral("Pro"), [this] { sbt_ProClick(); });
    const CommandBar::Command next = commands.add(QStringLiteral("下一(&F7)"), QStringLiteral("下一条记录"), QString(),
                                                  QStringLiteral("Next"), [this] { sbt_NextClick(); });
    previous.tool->setVisible(false);
    next.tool->setVisible(false);
    commands.addSeparator(false);
    const CommandBar::Command print = commands.add(QStringLiteral("打印"), QStringLiteral("打印内容"), QString(), QStringLiteral("Print"),
                                                   {}, {}, QStyle::SP_FileDialogDetailedView);
    connect(print.tool, &QAction::triggered, this, [this, toolBar, print] {
        pk::host().poMenu(reportMenu(), toolBar->widgetForAction(print.tool));
    });
    commands.addSeparator();
    commands.add(QStringLiteral("关闭"), QStringLiteral("退出关闭"), QStringLiteral("关闭"), QStringLiteral("Quit"), [this] { sbt_QuitClick(); },
                 {}, QStyle::SP_DialogCloseButton);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lbl_Title"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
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
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(toolBar);
    layout->addLayout(titleRow);
    layout->addLayout(m_body, 1);
    layout->addWidget(m_status);

    connect(&m_query, &pk::Dataset::newRecord, this, [this] { QueryNewRecord(); });
    connect(&m_query, &pk::Dataset::currentChanged, this, &TFBaseInf::updateMoveButtons);
    connect(&m_query, &pk::Dataset::viewReset, this, &TFBaseInf::updateMoveButtons);
}

void TFBaseInf::setRecord(const QString &table, const QString &keyColumn, const QString &title)
{
    m_tableName = table;
    m_keyColumn = keyColumn;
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
    auto *panel = new FieldPanel(&m_query, parent ? parent : this);
    panel->setCodeColumn(m_keyColumn, QStringLiteral("dxDBEdit"));
    return panel;
}

void TFBaseInf::openRecord(const QString &selectAll)
{
    // A new record starts from an empty result of the same columns.
    if (m_openMode == New) {
        m_query.open(selectAll + QStringLiteral(" WHERE 1 <> 1"));
        m_query.append();
    } else {
        m_query.open(selectAll + QStringLiteral(" WHERE Aut_ID = ?"), {m_recordKey});
    }
}

void TFBaseInf::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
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
    pk::HostServices &host = pk::host();
    if (host.CheckUse(pk::right::Add, rights(), true))
        return;
    if (!m_query.isOpen())
        return;
    m_query.append();
    host.WriteLog(formClass(), 1);
}

void TFBaseInf::QueryNewRecord()
{
    if (!m_keyColumn.isEmpty() && m_query.hasField(m_keyColumn))
        m_query.setValue(m_keyColumn, pk::host().getAutoID(m_tableName, m_keyColumn, QString(), false, 3));
}

void TFBaseInf::pm_SaveClick()
{
    pk::HostServices &host = pk::host();
    if (host.CheckUse(pk::right::Save, rights(), true))
        return;
    if (CheckRequired())
        return;
    if (!m_query.isOpen() || !m_query.hasPendingChanges())
        return;
    try {
        if (m_query.hasField(u"Aut_ID") && m_query.value(u"Aut_ID").isNull())
            host.getAutoID(m_tableName, m_keyColumn, m_query.value(m_keyColumn).toString(), true, 3);
        if (m_query.isEditing())
            m_query.post();
        m_query.applyUpdates();
    } catch (const pk::DbError &e) {
        showFieldError(this, pk::saveErrorMessage(e));
        return;
    }
    host.showMessage(QStringLiteral("保存数据成功"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
    host.WriteLog(formClass(), 3);
    m_saved = true;
}

void TFBaseInf::pm_CancelClick()
{
    if (m_query.isOpen())
        m_query.cancelUpdates();
    pk::host().WriteLog(formClass(), 5);
}

void TFBaseInf::askToSave()
{
    if (m_query.isOpen() && m_query.hasPendingChanges()
        && pk::host().askYesNo(QStringLiteral("数据修改还没有保存，保存吗？"), QStringLiteral("提示"), pk::MessageIcon::Question, this))
        pm_SaveClick();
    else
        pm_CancelClick();
}

void TFBaseInf::sbt_ProClick()
{
    askToSave();
    if (!m_query.isOpen())
        OpenData();
    if (!m_query.atFirst())
        m_query.prior();
    updateMoveButtons();
}

void TFBaseInf::sbt_NextClick()
{
    askToSave();
    if (!m_query.isOpen())
        OpenData();
    if (!m_query.atLast())
        m_query.next();
    updateMoveButtons();
}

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

void TFBaseInf::closingSteps()
{
    if (m_askOnClose && m_query.isOpen() && m_query.hasPendingChanges())
        askToSave();
}

QStringList TFBaseInf::unitList(const QString &unitClass)
{
    return pk::wordlists::units(pk::host().DBCon(), unitClass);
}
