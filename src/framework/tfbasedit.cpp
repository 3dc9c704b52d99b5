#include "tfbasedit.h"

#include "commandbar.h"

#include "core/database.h"
#include "core/transaction.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QShortcut>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFBaseDEdit::TFBaseDEdit(QWidget *parent)
    : TFBaseCom(parent)
    , m_query(pk::host().DBCon())
{
    setTag(19); // the list-print layout number
    m_query.setObjectName(QStringLiteral("Query"));
    resize(640, 430);

    auto *menuBar = new QMenuBar(this);
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    CommandBar commands(this, toolBar, menuBar->addMenu(QStringLiteral("操作(&O)")));
    commands.add(QStringLiteral("新增(&F2)"), QStringLiteral("新增内容"), QStringLiteral("新增             F2"), QStringLiteral("New"),
                 [this] { pm_NewClick(); }, Qt::Key_F2, QStyle::SP_FileIcon);
    commands.add(QStringLiteral("保存(&F4)"), QStringLiteral("保存修改内容"), QStringLiteral("保存             F4"), QStringLiteral("Save"),
                 [this] { pm_SaveClick(); }, Qt::Key_F4, QStyle::SP_DialogSaveButton);
    commands.add(QStringLiteral("删除(&F8)"), QStringLiteral("删除选定内容"), QStringLiteral("删除             F8"), QStringLiteral("Delete"),
                 [this] { pm_DeleteClick(); }, Qt::Key_F8, QStyle::SP_TrashIcon);
    commands.add(QStringLiteral("取消(&F9)"), QStringLiteral("取消修改变动"), QStringLiteral("取消             F9"), QStringLiteral("Cancel"),
                 [this] { pm_CancelClick(); }, Qt::Key_F9, QStyle::SP_DialogCancelButton);
    commands.addSeparator(false);
    commands.add(QStringLiteral("打印"), QStringLiteral("打印所有内容"), QString(), QStringLiteral("Print"), [this] { sbt_PrintClick(); }, {},
                 QStyle::SP_FileDialogDetailedView);
    commands.addSeparator();
    commands.add(QStringLiteral("关闭"), QStringLiteral("退出关闭窗口"), QStringLiteral("关闭"), QStringLiteral("SQuit"),
                 [this] { sbt_SQuitClick(); }, {}, QStyle::SP_DialogCloseButton);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("db_Grid"));
    m_grid->setDataset(&m_query);
    m_grid->applyLooks(pk::host().accOption());
    setReportData(&m_query, m_grid->datasetModel());
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TFBaseDEdit::db_GridDblClick);
    connect(m_grid, &DBGrid::enterPressed, this, [this] {
        db_GridDblClick();
        m_panel->setVisible(true);
    });

    m_panel = new FieldPanel(&m_query, this);
    m_panel->setObjectName(QStringLiteral("P"));
    m_panel->setFixedWidth(220);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);

    auto *body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addWidget(m_panel);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->addWidget(toolBar);
    layout->addLayout(body, 1);
    layout->addWidget(m_status);

    connect(&m_query, &pk::Dataset::newRecord, this, &TFBaseDEdit::QueryNewRecord);
    connect(&m_query, &pk::Dataset::beforeScroll, this, &TFBaseDEdit::QueryBeforeScroll);
    connect(&m_query, &pk::Dataset::currentChanged, this, [this] {
        QueryAfterScroll();
        updateStatus();
    });
    connect(&m_query, &pk::Dataset::stateChanged, this, &TFBaseDEdit::updateStatus);
    InitControls();
}

void TFBaseDEdit::setDictionary(const QString &table, const QString &nameColumn, const QString &nameCaption, const QString &codeColumn)
{
    m_tableName = table;
    m_nameColumn = nameColumn;
    m_nameCaption = nameCaption;
    m_codeColumn = codeColumn;
    m_query.setUpdateTable(table);
    m_panel->setCodeColumn(codeColumn, QStringLiteral("dxDBEdit"));
}

void TFBaseDEdit::setGridColumns(const QList<pk::GridColumn> &columns)
{
    m_grid->setColumns(columns);
}

void TFBaseDEdit::showError(const QString &message, QWidget *focus)
{
    showFieldError(this, message, focus);
}

bool TFBaseDEdit::refuseIncomplete(const QString &nameMessage, const QList<std::pair<QWidget *, QString>> &furtherFields)
{
    if (!m_query.isOpen() || !m_query.hasPendingChanges())
        return false;
    if ((codeEdit() && m_panel->refuseEmpty(codeEdit(), QStringLiteral("编号不能为空！")))
        || (nameEdit() && m_panel->refuseEmpty(nameEdit(), nameMessage)))
        return true;
    return std::any_of(furtherFields.begin(), furtherFields.end(), [this](const auto &f) { return m_panel->refuseEmpty(f.first, f.second); });
}

void TFBaseDEdit::OpenData()
{
    try {
        m_query.open(QStringLiteral("SELECT * FROM %1").arg(pk::host().DBCon().quote(m_tableName)));
    } catch (const pk::DbError &) {
        showError(QStringLiteral("打开数据出错！"));
    }
}

void TFBaseDEdit::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        // The creation steps, once the concrete form's class name is known.
        pk::host().WriteLog(formClass(), 0);
        pk::host().sendMessage(QStringLiteral("TFBaseHelp"), pk::hostmessage::FrameOpened, 2, 0);
        OpenData();
        QueryAfterScroll();
        updateStatus();
    }
}

void TFBaseDEdit::pm_NewClick()
{
    if (pk::host().CheckUse(pk::right::Add, rights(), true))
        return;
    if (QWidget *code = findChild<QWidget *>(QStringLiteral("dxDBEdit")); code && code->isEnabled() && code->isVisible())
        code->setFocus();
    m_query.append();
    pk::host().WriteLog(formClass(), 1);
}

void TFBaseDEdit::QueryNewRecord()
{
    if (pk::host().CheckUse(pk::right::Add, rights(), false)) {
        m_query.cancel();
        return;
    }
    if (!m_codeColumn.isEmpty() && m_query.hasField(m_codeColumn))
        m_query.setValue(m_codeColumn, pk::host().getAutoID(m_tableName, m_codeColumn, QString(), false, 3));
}

void TFBaseDEdit::pm_SaveClick()
{
    pk::HostServices &host = pk::host();
    if (host.CheckUse(pk::right::Save, rights(), true))
        return;
    if (!m_query.isOpen() || !m_query.hasPendingChanges())
        return;
    if (m_query.hasField(u"Aut_ID") && m_query.isNull(u"Aut_ID") && !m_codeColumn.isEmpty()) {
        try {
            host.getAutoID(m_tableName, m_codeColumn, m_query.value(m_codeColumn).toString(), true, 3);
        } catch (const pk::DbError &e) {
            showError(e.text());
            return;
        }
    }
    try {
        m_query.applyUpdates();
    } catch (const pk::DbError &e) {
        showError(pk::saveErrorMessage(e));
        return;
    }
    host.showMessage(QStringLiteral("保存数据成功！"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
    host.WriteLog(formClass(), 3);
}

void TFBaseDEdit::pm_DeleteClick()
{
    pk::HostServices &host = pk::host();
    if (host.CheckUse(pk::right::Delete, rights(), true))
        return;
    if (!m_query.isOpen() || m_query.isEmpty())
        return;
    if (m_query.hasField(u"is_Sys") && m_query.value(u"is_Sys").toInt() != 0) {
        host.showMessage(QStringLiteral("系统保留不可以删除！"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
        return;
    }
    if (!host.askYesNo(QStringLiteral("删除的数据将不能恢复！  确信要继续吗？ "), QStringLiteral("警告"), pk::MessageIcon::Warning, this))
        return;
    if (m_query.isEmpty())
        return;
    m_query.deleteCurrent();
    try {
        m_query.applyUpdates();
        host.WriteLog(formClass(), 4);
    } catch (const pk::DbError &e) {
        if (e.kind() == pk::DbErrorKind::ForeignKey) {
            host.showMessage(pk::messages::RowInUse, QStringLiteral("错误"), pk::MessageIcon::Warning, this);
            m_query.cancelUpdates();
        } else {
            host.showMessage(QStringLiteral("删除出错！！！"), QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        }
    }
}

void TFBaseDEdit::deleteInTransaction(const std::function<QString()> &prepare)
{
    pk::HostServices &host = pk::host();
    if (host.CheckUse(pk::right::Delete, rights(), true))
        return;
    if (!host.askYesNo(QStringLiteral("删除的数据将不能恢复！  确信要继续吗？ "), QStringLiteral("警告"), pk::MessageIcon::Warning, this))
        return;
    if (!m_query.isOpen() || m_query.isEmpty())
        return;
    try {
        pk::Transaction transaction(host.DBCon());
        if (const QString refusal = prepare(); !refusal.isEmpty()) {
            showError(refusal);
            return;
        }
        m_query.deleteCurrent();
        m_query.applyUpdates();
        transaction.commit();
    } catch (const pk::DbError &e) {
        m_query.cancelUpdates();
        showError(e.kind() == pk::DbErrorKind::ForeignKey ? pk::messages::RowInUse : QStringLiteral("删除出错！！！"));
        return;
    }
    host.WriteLog(formClass(), 4);
}

void TFBaseDEdit::pm_CancelClick()
{
    if (m_query.isOpen())
        m_query.cancelUpdates();
    pk::host().WriteLog(formClass(), 5);
}

void TFBaseDEdit::sbt_PrintClick()
{
    if (pk::host().CheckUse(pk::right::Print, rights(), true))
        return;
    pk::host().openPrint(this, m_grid, 0, tag(), true);
}

void TFBaseDEdit::confirmQuit()
{
    if (!m_query.isOpen() || !m_query.hasPendingChanges())
        return;
    if (pk::host().askYesNo(QStringLiteral("数据修改还没有保存，保存吗？"), QStringLiteral("提示"), pk::MessageIcon::Question, this))
        pm_SaveClick();
    else
        pm_CancelClick();
}

void TFBaseDEdit::sbt_SQuitClick()
{
    close();
}

void TFBaseDEdit::closingSteps()
{
    confirmQuit();
}

void TFBaseDEdit::QueryBeforeScroll()
{
    if (!m_query.hasPendingChanges() || m_query.state() == pk::Dataset::State::Insert)
        return;
    if (pk::host().askYesNo(QStringLiteral("数据修改还没有保存，保存吗？"), QStringLiteral("提示"), pk::MessageIcon::Question, this))
        pm_SaveClick();
    else
        pm_CancelClick();
}

void TFBaseDEdit::QueryAfterScroll()
{
}

void TFBaseDEdit::db_GridDblClick()
{
    if (m_query.isOpen() && !m_query.isEmpty())
        m_query.edit();
}

void TFBaseDEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    TFBaseCom::keyPressEvent(event);
}

void TFBaseDEdit::updateStatus()
{
    if (!m_query.isOpen()) {
        m_status->clearMessage();
        return;
    }
    const QString state = m_query.state() == pk::Dataset::State::Insert ? QStringLiteral("新增")
        : m_query.state() == pk::Dataset::State::Edit                  ? QStringLiteral("修改")
                                                                        : QStringLiteral("浏览");
    m_status->showMessage(QStringLiteral("共 %1 条　当前第 %2 条　%3").arg(m_query.rowCount()).arg(m_query.currentRow() + 1).arg(state));
}
