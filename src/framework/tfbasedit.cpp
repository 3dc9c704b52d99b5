#include "tfbasedit.h"

#include "core/database.h"
#include "core/transaction.h"
#include "host/hostservices.h"

#include <QCloseEvent>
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
    QMenu *menu = menuBar->addMenu(QStringLiteral("操作(&O)"));
    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto command = [&](const QString &button, const QString &hint, const QString &menuText, const QString &name,
                       void (TFBaseDEdit::*handler)(), const QKeySequence &key, QStyle::StandardPixmap icon) {
        QAction *tool = toolBar->addAction(style()->standardIcon(icon), button);
        tool->setObjectName(QStringLiteral("sbt_") + name);
        tool->setToolTip(hint);
        connect(tool, &QAction::triggered, this, handler);
        if (!menuText.isEmpty()) {
            QAction *item = menu->addAction(menuText);
            item->setObjectName(QStringLiteral("pm_") + name);
            connect(item, &QAction::triggered, this, handler);
        }
        if (!key.isEmpty())
            connect(new QShortcut(key, this), &QShortcut::activated, this, handler);
    };
    command(QStringLiteral("新增(&F2)"), QStringLiteral("新增内容"), QStringLiteral("新增             F2"), QStringLiteral("New"),
            &TFBaseDEdit::pm_NewClick, Qt::Key_F2, QStyle::SP_FileIcon);
    command(QStringLiteral("保存(&F4)"), QStringLiteral("保存修改内容"), QStringLiteral("保存             F4"), QStringLiteral("Save"),
            &TFBaseDEdit::pm_SaveClick, Qt::Key_F4, QStyle::SP_DialogSaveButton);
    command(QStringLiteral("删除(&F8)"), QStringLiteral("删除选定内容"), QStringLiteral("删除             F8"), QStringLiteral("Delete"),
            &TFBaseDEdit::pm_DeleteClick, Qt::Key_F8, QStyle::SP_TrashIcon);
    command(QStringLiteral("取消(&F9)"), QStringLiteral("取消修改变动"), QStringLiteral("取消             F9"), QStringLiteral("Cancel"),
            &TFBaseDEdit::pm_CancelClick, Qt::Key_F9, QStyle::SP_DialogCancelButton);
    toolBar->addSeparator();
    command(QStringLiteral("打印"), QStringLiteral("打印所有内容"), QString(), QStringLiteral("Print"), &TFBaseDEdit::sbt_PrintClick, {}, QStyle::SP_FileDialogDetailedView);
    menu->addSeparator();
    command(QStringLiteral("关闭"), QStringLiteral("退出关闭窗口"), QStringLiteral("关闭"), QStringLiteral("SQuit"), &TFBaseDEdit::sbt_SQuitClick, {}, QStyle::SP_DialogCloseButton);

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

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("P"));
    m_panel->setFixedWidth(220);
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(8, 8, 8, 8);
    m_panelForm = new QFormLayout;
    m_panelForm->setLabelAlignment(Qt::AlignRight);
    m_panelLayout->addLayout(m_panelForm);
    m_panelLayout->addStretch();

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
}

void TFBaseDEdit::setGridColumns(const QList<pk::GridColumn> &columns)
{
    m_grid->setColumns(columns);
}

QFormLayout *TFBaseDEdit::formOf(QWidget *parent)
{
    if (!parent || parent == m_panel)
        return m_panelForm;
    if (auto *form = qobject_cast<QFormLayout *>(parent->layout()))
        return form;
    return m_panelForm;
}

namespace {

QLabel *labelFor(const QString &text, QWidget *field)
{
    auto *label = new QLabel(text);
    label->setBuddy(field);
    field->setToolTip(text);
    return label;
}

} // namespace

DBEdit *TFBaseDEdit::addEdit(const QString &label, const QString &column, QWidget *parent)
{
    auto *edit = new DBEdit(&m_query, column);
    if (column.compare(m_codeColumn, Qt::CaseInsensitive) == 0 && !m_codeEdit) {
        edit->setObjectName(QStringLiteral("dxDBEdit"));
        m_codeEdit = edit;
    }
    if (column.compare(m_nameColumn, Qt::CaseInsensitive) == 0 && !m_nameEdit)
        m_nameEdit = edit;
    formOf(parent)->addRow(labelFor(label, edit), edit);
    return edit;
}

DBNumberEdit *TFBaseDEdit::addNumber(const QString &label, const QString &column, const QString &suffix, QWidget *parent)
{
    auto *edit = new DBNumberEdit(&m_query, column);
    if (suffix.isEmpty()) {
        formOf(parent)->addRow(labelFor(label, edit), edit);
    } else {
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(suffix));
        formOf(parent)->addRow(labelFor(label, edit), row);
    }
    return edit;
}

DBCheckBox *TFBaseDEdit::addCheck(const QString &caption, const QString &column, QWidget *parent)
{
    auto *box = new DBCheckBox(caption, &m_query, column);
    box->setToolTip(caption);
    formOf(parent)->addRow(QString(), box);
    return box;
}

DBLookupCombo *TFBaseDEdit::addLookup(const QString &label, const QString &column, QWidget *parent, const QString &buttonHint,
                                      QToolButton **button)
{
    auto *lookup = new DBLookupCombo(&m_query, column);
    if (buttonHint.isEmpty()) {
        formOf(parent)->addRow(labelFor(label, lookup), lookup);
        return lookup;
    }
    auto *add = new QToolButton;
    add->setText(QStringLiteral("…"));
    add->setToolTip(buttonHint);
    auto *row = new QHBoxLayout;
    row->addWidget(lookup, 1);
    row->addWidget(add);
    formOf(parent)->addRow(labelFor(label, lookup), row);
    if (button)
        *button = add;
    return lookup;
}

DBComboBox *TFBaseDEdit::addCombo(const QString &label, const QString &column, const QStringList &items, QWidget *parent)
{
    auto *combo = new DBComboBox(&m_query, column);
    combo->addItems(items);
    formOf(parent)->addRow(labelFor(label, combo), combo);
    return combo;
}

DBRadioGroup *TFBaseDEdit::addRadio(const QString &title, const QString &column, const QStringList &items, QWidget *parent)
{
    auto *radio = new DBRadioGroup(title, items, &m_query, column);
    radio->setToolTip(title);
    formOf(parent)->addRow(radio);
    return radio;
}

DBMemo *TFBaseDEdit::addMemo(const QString &label, const QString &column, QWidget *parent)
{
    auto *memo = new DBMemo(&m_query, column);
    memo->setMaximumHeight(70);
    formOf(parent)->addRow(labelFor(label, memo), memo);
    return memo;
}

QWidget *TFBaseDEdit::addGroup(const QString &title)
{
    auto *group = new QGroupBox(title);
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    m_panelLayout->insertWidget(m_panelLayout->count() - 1, group);
    return group;
}

void TFBaseDEdit::fillLookup(DBLookupCombo *lookup, const QString &sql)
{
    QList<std::pair<QString, QString>> entries;
    try {
        QSqlQuery rows = pk::host().DBCon().exec(sql);
        while (rows.next())
            entries.append({rows.value(0).toString(), rows.value(1).toString()});
    } catch (const pk::DbError &e) {
        showError(e.text());
    }
    lookup->setList(entries);
}

QString TFBaseDEdit::fieldText(QWidget *field) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        return memo->toPlainText();
    return QString();
}

void TFBaseDEdit::showError(const QString &message, QWidget *focus)
{
    pk::host().showMessage(message, QStringLiteral("错误"), pk::MessageIcon::Warning, this);
    if (focus && focus->isEnabled())
        focus->setFocus();
}

bool TFBaseDEdit::refuseEmpty(QWidget *field, const QString &message)
{
    if (!fieldText(field).trimmed().isEmpty())
        return false;
    showError(message, field);
    return true;
}

bool TFBaseDEdit::refuseIncomplete(const QString &nameMessage, const QList<std::pair<QWidget *, QString>> &furtherFields)
{
    if (!m_query.isOpen() || !m_query.hasPendingChanges())
        return false;
    if ((m_codeEdit && refuseEmpty(m_codeEdit, QStringLiteral("编号不能为空！"))) || (m_nameEdit && refuseEmpty(m_nameEdit, nameMessage)))
        return true;
    return std::any_of(furtherFields.begin(), furtherFields.end(), [this](const auto &f) { return refuseEmpty(f.first, f.second); });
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
    m_quitConfirmed = false;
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

bool TFBaseDEdit::writeChanges()
{
    try {
        m_query.applyUpdates();
        return true;
    } catch (const pk::DbError &e) {
        showError(pk::saveErrorMessage(e));
        return false;
    }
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
    if (!writeChanges())
        return;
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

// Every way of closing (the button, Esc, the window's frame) asks once about unsaved changes.
void TFBaseDEdit::reject()
{
    if (!m_quitConfirmed)
        confirmQuit();
    m_quitConfirmed = true;
    TFBaseCom::reject();
}

void TFBaseDEdit::closeEvent(QCloseEvent *event)
{
    if (!m_quitConfirmed)
        confirmQuit();
    m_quitConfirmed = true;
    TFBaseCom::closeEvent(event);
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
