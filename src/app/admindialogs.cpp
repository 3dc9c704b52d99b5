#include "admindialogs.h"

#include "modulelibrary.h"
#include "startup.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/datasetmodel.h"
#include "host/databasehost.h"
#include "host/users.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

struct RightBit
{
    int bit;
    const char *caption;
};
const RightBit RightBits[] = {{pk::right::Add, "新增"},    {pk::right::Edit, "修改"},    {pk::right::Save, "保存"},
                              {pk::right::Delete, "删除"}, {pk::right::Print, "打印"},   {pk::right::Design, "设计报表"},
                              {pk::right::Special, "特殊"}, {pk::right::Find, "查询"},   {pk::right::Export, "导入导出"}};

template <typename Action>
void reportingErrors(pk::HostServices &host, QWidget *parent, Action action)
{
    try {
        action();
    } catch (const pk::DbError &e) {
        host.showMessage(pk::saveErrorMessage(e), QStringLiteral("错误"), pk::MessageIcon::Warning, parent);
    } catch (const pk::PasswordRefused &e) {
        host.showMessage(e.text(), QStringLiteral("错误"), pk::MessageIcon::Warning, parent);
    }
}

} // namespace

UsersDialog::UsersDialog(pk::HostServices &host, const ModuleLibrary &module, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_module(module)
{
    setWindowTitle(QStringLiteral("用户与权限"));
    resize(900, 560);
    m_users = new QListWidget;
    m_users->setMaximumWidth(200);
    m_rights = new QTableWidget;
    m_rights->setColumnCount(int(std::size(RightBits)) + 1);
    QStringList headers{QStringLiteral("窗体")};
    for (const RightBit &b : RightBits)
        headers << QString::fromUtf8(b.caption);
    m_rights->setHorizontalHeaderLabels(headers);
    m_rights->verticalHeader()->hide();
    m_rights->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto *add = new QPushButton(QStringLiteral("新增用户..."));
    auto *reset = new QPushButton(QStringLiteral("重设密码..."));
    auto *stop = new QPushButton(QStringLiteral("停用/启用"));
    auto *all = new QPushButton(QStringLiteral("全部授权"));
    auto *none = new QPushButton(QStringLiteral("全部取消"));
    auto *save = new QPushButton(QStringLiteral("保存权限"));
    auto *close = new QPushButton(QStringLiteral("关闭"));

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("用户")));
    left->addWidget(m_users);
    left->addWidget(add);
    left->addWidget(reset);
    left->addWidget(stop);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("窗体权限（管理员拥有全部权限）")));
    right->addWidget(m_rights);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(m_users, &QListWidget::currentRowChanged, this, &UsersDialog::showRights);
    connect(add, &QPushButton::clicked, this, [this] {
        const QString name = QInputDialog::getText(this, QStringLiteral("新增用户"), QStringLiteral("用户名：")).trimmed();
        if (name.isEmpty())
            return;
        const QString pass = QInputDialog::getText(this, QStringLiteral("新增用户"), QStringLiteral("密码："), QLineEdit::Password);
        if (pass.isEmpty())
            return;
        reportingErrors(m_host, this, [&] { pk::UserStore(m_host.DBCon()).createUser(name, pass, false); });
        loadUsers();
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        const int id = currentUserId();
        if (id == 0)
            return;
        const QString pass = QInputDialog::getText(this, QStringLiteral("重设密码"), QStringLiteral("新密码："), QLineEdit::Password);
        if (!pass.isEmpty())
            reportingErrors(m_host, this, [&] { pk::UserStore(m_host.DBCon()).setPassword(id, pass); });
    });
    connect(stop, &QPushButton::clicked, this, [this] {
        const int id = currentUserId();
        if (id == 0 || id == m_host.userId())
            return;
        pk::UserStore store(m_host.DBCon());
        if (const auto user = store.user(id))
            reportingErrors(m_host, this, [&] { store.setStopped(id, !user->isStopped); });
        loadUsers();
    });
    auto setAll = [this](bool on) {
        for (int r = 0; r < m_rights->rowCount(); ++r)
            for (int c = 1; c < m_rights->columnCount(); ++c)
                m_rights->item(r, c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    connect(all, &QPushButton::clicked, this, [setAll] { setAll(true); });
    connect(none, &QPushButton::clicked, this, [setAll] { setAll(false); });
    connect(save, &QPushButton::clicked, this, &UsersDialog::saveRights);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    loadUsers();
}

int UsersDialog::currentUserId() const
{
    const QListWidgetItem *item = m_users->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void UsersDialog::loadUsers()
{
    m_users->clear();
    for (const pk::UserRecord &user : pk::UserStore(m_host.DBCon()).users()) {
        QString text = user.name;
        if (user.isAdmin)
            text += QStringLiteral("（管理员）");
        if (user.isStopped)
            text += QStringLiteral("（停用）");
        auto *item = new QListWidgetItem(text, m_users);
        item->setData(Qt::UserRole, user.id);
    }
    m_users->setCurrentRow(0);
}

void UsersDialog::showRights()
{
    const int id = currentUserId();
    const QHash<QString, int> rights = id ? pk::UserStore(m_host.DBCon()).allRights(id) : QHash<QString, int>();
    QStringList classes;
    m_rights->setRowCount(0);
    for (const ModuleLibrary::Form &form : m_module.forms()) {
        if (classes.contains(form.className))
            continue;
        classes << form.className;
        const int row = m_rights->rowCount();
        m_rights->insertRow(row);
        auto *name = new QTableWidgetItem(form.caption + QStringLiteral("  [") + form.className + u']');
        name->setData(Qt::UserRole, form.className);
        name->setFlags(Qt::ItemIsEnabled);
        m_rights->setItem(row, 0, name);
        for (int c = 0; c < int(std::size(RightBits)); ++c) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState((rights.value(form.className) & RightBits[c].bit) ? Qt::Checked : Qt::Unchecked);
            m_rights->setItem(row, c + 1, item);
        }
    }
}

void UsersDialog::saveRights()
{
    const int id = currentUserId();
    if (id == 0)
        return;
    reportingErrors(m_host, this, [&] {
        pk::UserStore store(m_host.DBCon());
        for (int r = 0; r < m_rights->rowCount(); ++r) {
            int mask = 0;
            for (int c = 0; c < int(std::size(RightBits)); ++c) {
                if (m_rights->item(r, c + 1)->checkState() == Qt::Checked)
                    mask |= RightBits[c].bit;
            }
            store.setRights(id, m_rights->item(r, 0)->data(Qt::UserRole).toString(), mask);
        }
        m_host.showMessage(QStringLiteral("权限已保存！"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
    });
}

SettingsDialog::SettingsDialog(pk::DatabaseHost &host, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("系统设置"));
    auto *form = new QFormLayout;
    pk::AccOption option = host.accOption();
    QHash<QString, std::function<QVariant()>> readers;
    for (const pk::AccOption::Field &field : pk::AccOption::fields()) {
        const QString name = QLatin1String(field.name);
        const QVariant value = option.value(name);
        const QString caption = QString::fromUtf8(field.caption) + u'：';
        if (field.defaultValue.metaType().id() == QMetaType::Bool) {
            auto *box = new QCheckBox;
            box->setChecked(value.toBool());
            form->addRow(caption, box);
            readers.insert(name, [box] { return QVariant(box->isChecked()); });
        } else if (field.defaultValue.metaType().id() == QMetaType::Int) {
            auto *spin = new QSpinBox;
            spin->setRange(0, 200);
            spin->setValue(value.toInt());
            form->addRow(caption, spin);
            readers.insert(name, [spin] { return QVariant(spin->value()); });
        } else if (name.endsWith(u"Color")) {
            auto *button = new QPushButton(value.toString());
            connect(button, &QPushButton::clicked, this, [button, this] {
                const QColor chosen = QColorDialog::getColor(QColor(button->text()), this);
                if (chosen.isValid())
                    button->setText(chosen.name());
            });
            form->addRow(caption, button);
            readers.insert(name, [button] { return QVariant(button->text()); });
        } else {
            auto *edit = new QLineEdit(value.toString());
            form->addRow(caption, edit);
            readers.insert(name, [edit] { return QVariant(edit->text()); });
        }
    }
    auto *master = new QCheckBox(QStringLiteral("本机为总部（不选为分店）"));
    master->setChecked(host.bMasterDian());
    auto *branch = new QLineEdit(host.branchNumber());
    auto *format = new QLineEdit(host.asDitFormat());
    form->addRow(QStringLiteral("安装类型："), master);
    form->addRow(QStringLiteral("分店编号："), branch);
    form->addRow(QStringLiteral("金额显示格式："), format);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [=, this, &host]() mutable {
        reportingErrors(host, this, [&] {
            for (auto it = readers.begin(); it != readers.end(); ++it)
                option.setValue(it.key(), it.value()());
            option.save(host.DBCon());
            host.saveInstallationSetting(pk::DatabaseHost::MasterOption, master->isChecked() ? QStringLiteral("true") : QStringLiteral("false"));
            host.saveInstallationSetting(pk::DatabaseHost::BranchOption, branch->text().trimmed());
            host.saveInstallationSetting(pk::DatabaseHost::DitFormatOption, format->text().trimmed());
            accept();
        });
    });
}

LogDialog::LogDialog(pk::HostServices &host, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("操作日志"));
    resize(760, 520);
    auto *from = new QDateEdit(host.now().date().addDays(-7));
    auto *to = new QDateEdit(host.now().date());
    from->setCalendarPopup(true);
    to->setCalendarPopup(true);
    auto *find = new QPushButton(QStringLiteral("查询"));
    auto *log = new pk::Dataset(host.DBCon(), this);
    auto *model = new pk::DatasetModel(log, this);
    model->setColumns({{QStringLiteral("LogTime"), QStringLiteral("时间"), 150},
                       {QStringLiteral("UserName"), QStringLiteral("操作员"), 90},
                       {QStringLiteral("FormClass"), QStringLiteral("窗体"), 220},
                       {QStringLiteral("ActionName"), QStringLiteral("操作"), 80}});
    auto *table = new QTableView;
    table->setModel(model);
    table->verticalHeader()->hide();
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("日期从")));
    top->addWidget(from);
    top->addWidget(new QLabel(QStringLiteral("到")));
    top->addWidget(to);
    top->addWidget(find);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table);
    auto load = [=, this, &host] {
        reportingErrors(host, this, [&] {
            log->open(QStringLiteral("SELECT LogTime, UserName, FormClass, CASE Action WHEN 0 THEN '打开' WHEN 1 THEN '新增' "
                                     "WHEN 2 THEN '修改' WHEN 3 THEN '保存' WHEN 4 THEN '删除' WHEN 5 THEN '取消' "
                                     "WHEN 6 THEN '打印' ELSE '' END AS ActionName FROM Dit_Log "
                                     "WHERE LogTime >= ? AND LogTime < ? ORDER BY LogTime DESC"),
                      {from->date(), to->date().addDays(1)});
            for (int c = 0; c < model->columnCount(); ++c)
                table->setColumnWidth(c, model->column(c).width);
        });
    };
    connect(find, &QPushButton::clicked, this, load);
    load();
}

ChangePasswordDialog::ChangePasswordDialog(pk::DatabaseHost &host, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("修改密码"));
    auto *old = new QLineEdit;
    auto *first = new QLineEdit;
    auto *second = new QLineEdit;
    old->setObjectName(QStringLiteral("oldPassword"));
    first->setObjectName(QStringLiteral("newPassword"));
    second->setObjectName(QStringLiteral("newPasswordAgain"));
    for (QLineEdit *e : {old, first, second})
        e->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原密码："), old);
    form->addRow(QStringLiteral("新密码："), first);
    form->addRow(QStringLiteral("再输一次："), second);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [=, this, &host] {
        auto warn = [&](const QString &text) { host.showMessage(text, QStringLiteral("错误"), pk::MessageIcon::Warning, this); };
        try {
            pk::UserStore store(host.DBCon());
            const pk::UserStore::Login login = store.login(host.user().name, old->text(), host.now());
            if (login.outcome == pk::UserStore::LoginOutcome::Refused)
                return warn(QStringLiteral("原密码不正确！"));
            if (login.outcome != pk::UserStore::LoginOutcome::Accepted)
                return warn(LoginMessages::refusal(login));
            if (first->text() != second->text())
                return warn(QStringLiteral("两次输入的新密码不一致！"));
            store.setPassword(host.user().id, first->text());
        } catch (const pk::PasswordRefused &e) {
            return warn(e.text());
        } catch (const pk::DbError &e) {
            return warn(QStringLiteral("数据库出错，密码没有修改。\n%1").arg(pk::userMessage(e)));
        }
        accept();
    });
}

CardReaderDialog::CardReaderDialog(pk::DatabaseHost &host, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("IC卡读卡器"));
    pk::SimulatedCardReader &reader = host.cardReader();
    auto *state = new QLabel(reader.hasCard() ? QStringLiteral("读卡器中有卡") : QStringLiteral("读卡器中无卡"));
    auto *text = new QLineEdit;
    auto *pass = new QLineEdit;
    pass->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("状态："), state);
    form->addRow(QStringLiteral("卡内容："), text);
    form->addRow(QStringLiteral("卡密码："), pass);
    auto *insert = new QPushButton(QStringLiteral("放入卡"));
    auto *remove = new QPushButton(QStringLiteral("取出卡"));
    auto *close = new QPushButton(QStringLiteral("关闭"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(insert);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(insert, &QPushButton::clicked, this, [=, &reader] {
        reader.present(text->text(), pass->text());
        state->setText(QStringLiteral("读卡器中有卡"));
    });
    connect(remove, &QPushButton::clicked, this, [=, &reader] {
        reader.remove();
        state->setText(QStringLiteral("读卡器中无卡"));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

LoginDialog::LoginDialog(pk::DatabaseHost &host, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("用户登录"));
    auto *name = new QLineEdit(QStringLiteral("admin"));
    auto *pass = new QLineEdit;
    name->setObjectName(QStringLiteral("userName"));
    pass->setObjectName(QStringLiteral("password"));
    pass->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), name);
    form->addRow(QStringLiteral("密码："), pass);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("登录"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("数据库：") + host.DBCon().url().toString()));
    layout->addLayout(form);
    layout->addWidget(buttons);
    pass->setFocus();
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [=, this, &host] {
        pk::UserStore users(host.DBCon());
        QString refusal;
        const std::optional<pk::UserRecord> user = Startup::logIn(users, name->text().trimmed(), pass->text(), host.now(), &refusal);
        if (user) {
            host.setUser(*user);
            accept();
            return;
        }
        host.showMessage(refusal, QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        pass->clear();
        pass->setFocus();
    });
}
