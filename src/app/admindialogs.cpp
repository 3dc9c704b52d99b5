/*
 * Builds the administration dialogs: users and their rights per form, system settings, the
 * operation log, the user's own password, the simulated card reader and login. Each dialog works
 * through the host it is given, and opens a store such as pk::UserStore on host.DBCon() for the
 * length of one action. Several dialogs run that work through reportingErrors, so a database or
 * password error becomes a warning box and the dialog stays open. In UsersDialog the user list
 * drives the rights table: changing the current user rebuilds the table from the stored rights,
 * and saving writes every row back.
 */
#include "admindialogs.h"

#include "modulelibrary.h"
#include "startup.h"

#include "core/database.h"
#include "core/money.h"
#include "core/numberformat.h"
#include "host/databasehost.h"
#include "host/operationlog.h"
#include "host/users.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Pairs one rights bit with the header of its column; the array order is the column order from
// RightsColumn on.
struct RightBit
{
    int bit;
    const char *caption;
};
// Nine entries, so the table has RightsColumn + 9 = 11 columns. Stored masks hold bit values, not
// positions, so the order here only decides where each box appears on screen.
const RightBit RightBits[] = {{pk::right::Add, "新增"},    {pk::right::Edit, "修改"},    {pk::right::Save, "保存"},
                              {pk::right::Delete, "删除"}, {pk::right::Print, "打印"},   {pk::right::Design, "设计报表"},
                              {pk::right::Special, "特殊"}, {pk::right::Find, "查询"},   {pk::right::Export, "导入导出"}};

// The columns of the rights table: the form, then one column per rights bit.
constexpr int CaptionColumn = 0;
constexpr int ClassColumn = 1;
// First rights column: the bit RightBits[c] is shown and read back in column RightsColumn + c.
constexpr int RightsColumn = 2;

// Runs action and turns a pk::DbError or a pk::PasswordRefused into a warning box through the
// host; any other exception goes on to the caller. Whatever the action did before the throw stays
// done, and nothing after the throw runs.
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

// Lays out the user list and its buttons on the left and the rights table with its buttons on the
// right. It then wires the buttons, loads the users and sizes the dialog to the filled table.
UsersDialog::UsersDialog(pk::HostServices &host, const ModuleLibrary &module, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_module(module)
{
    setWindowTitle(QStringLiteral("用户与权限"));
    m_users = new QListWidget;
    m_users->setMaximumWidth(200);
    m_rights = new QTableWidget;
    // One column for the caption, one for the class, then one for each rights bit.
    m_rights->setColumnCount(RightsColumn + int(std::size(RightBits)));
    QStringList headers{QStringLiteral("窗体"), QStringLiteral("类名")};
    for (const RightBit &b : RightBits)
        headers << QString::fromUtf8(b.caption);
    m_rights->setHorizontalHeaderLabels(headers);
    m_rights->verticalHeader()->hide();
    // Every column as wide as its widest text: a form is told by its full caption.
    m_rights->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The last rights column keeps its content width instead of stretching, so the header length
    // measured below is the table's natural width.
    m_rights->horizontalHeader()->setStretchLastSection(false);
    m_rights->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rights->setAlternatingRowColors(true);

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
    // Kept so that showRights can enable these three only for a user whose rights may be edited.
    m_rightsButtons = {all, none, save};
    m_rightsTitle = new QLabel;
    auto *right = new QVBoxLayout;
    right->addWidget(m_rightsTitle);
    right->addWidget(m_rights);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // Every change of the current user, including the one loadUsers makes, rebuilds the table;
    // ticks not yet saved for the previous user are lost.
    connect(m_users, &QListWidget::currentRowChanged, this, &UsersDialog::showRights);
    connect(add, &QPushButton::clicked, this, [this] {
        // A cancelled box or a name that is blank after trimming stops here, as does an empty
        // password below.
        const QString name = QInputDialog::getText(this, QStringLiteral("新增用户"), QStringLiteral("用户名：")).trimmed();
        if (name.isEmpty())
            return;
        const QString pass = QInputDialog::getText(this, QStringLiteral("新增用户"), QStringLiteral("密码："), QLineEdit::Password);
        if (pass.isEmpty())
            return;
        // createUser is called with false as its third argument. The list is reloaded even if
        // creation failed, and reloading selects the first user again.
        reportingErrors(m_host, this, [&] { pk::UserStore(m_host.DBCon()).createUser(name, pass, false); });
        loadUsers();
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        const int id = currentUserId();
        // 0 means that no user is selected (see currentUserId).
        if (id == 0)
            return;
        const QString pass = QInputDialog::getText(this, QStringLiteral("重设密码"), QStringLiteral("新密码："), QLineEdit::Password);
        // A cancelled or empty box leaves the password as it was.
        if (!pass.isEmpty())
            reportingErrors(m_host, this, [&] { pk::UserStore(m_host.DBCon()).setPassword(id, pass); });
    });
    connect(stop, &QPushButton::clicked, this, [this] {
        const int id = currentUserId();
        // The logged-in user's own entry is skipped, so this button never stops or restarts the
        // account in use.
        if (id == 0 || id == m_host.userId())
            return;
        pk::UserStore store(m_host.DBCon());
        if (const auto user = store.user(id))
            reportingErrors(m_host, this, [&] { store.setStopped(id, !user->isStopped); });
        loadUsers();
    });
    // Ticks or clears every rights cell in every row; only the screen changes until saveRights
    // runs.
    auto setAll = [this](bool on) {
        for (int r = 0; r < m_rights->rowCount(); ++r)
            for (int c = RightsColumn; c < m_rights->columnCount(); ++c)
                m_rights->item(r, c)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    connect(all, &QPushButton::clicked, this, [setAll] { setAll(true); });
    connect(none, &QPushButton::clicked, this, [setAll] { setAll(false); });
    connect(save, &QPushButton::clicked, this, &UsersDialog::saveRights);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Must come before the width is measured: the columns size to their contents, so their widths
    // are known only once the first user's rows are in the table.
    loadUsers();
    // Wide enough for the whole table: no caption is cut off.
    const int tableWidth = m_rights->horizontalHeader()->length() + m_rights->verticalScrollBar()->sizeHint().width() + 4;
    // Width is the list's 200 pixels, plus the header length, a vertical scroll bar and 4 pixels,
    // plus 40 for margins. With a 900-pixel header and a 17-pixel scroll bar that is 200 + (900 +
    // 17 + 4) + 40 = 1161.
    resize(m_users->maximumWidth() + tableWidth + 40, 600);
}

// Reads the user id stored in the current item's UserRole. It returns 0 when no item is current,
// and every caller treats 0 as no user.
int UsersDialog::currentUserId() const
{
    const QListWidgetItem *item = m_users->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void UsersDialog::loadUsers()
{
    m_users->clear();
    // Rebuilt from the store each time, so the admin and stopped marks always follow the stored
    // flags.
    for (const pk::UserRecord &user : pk::UserStore(m_host.DBCon()).users()) {
        QString text = user.name;
        if (user.isAdmin)
            text += QStringLiteral("（管理员）");
        if (user.isStopped)
            text += QStringLiteral("（停用）");
        auto *item = new QListWidgetItem(text, m_users);
        // The id travels in UserRole; currentUserId reads it back.
        item->setData(Qt::UserRole, user.id);
    }
    // Selecting the first row fires currentRowChanged, which fills the rights table for that user.
    m_users->setCurrentRow(0);
}

void UsersDialog::showRights()
{
    const int id = currentUserId();
    pk::UserStore store(m_host.DBCon());
    // With no selection there is no user: the title stays plain, the three rights buttons are
    // disabled and every box is unchecked.
    const std::optional<pk::UserRecord> user = id ? store.user(id) : std::nullopt;
    const bool admin = user && user->isAdmin;
    // Stored rights are read only for a user who is not an admin; the hash maps a form class to
    // its bit mask.
    const QHash<QString, int> rights = user && !admin ? store.allRights(id) : QHash<QString, int>();
    m_rightsTitle->setText(admin ? QStringLiteral("窗体权限：管理员拥有全部权限，不需授权") : QStringLiteral("窗体权限"));
    for (QPushButton *button : std::as_const(m_rightsButtons))
        button->setEnabled(user && !admin);

    QSet<QString> classes;
    m_rights->setRowCount(0);
    // One row per form class. When several forms share a class, the first form's caption is shown
    // and the later forms are skipped, since rights are stored per class.
    for (const ModuleLibrary::Form &form : m_module.forms()) {
        if (classes.contains(form.className))
            continue;
        classes.insert(form.className);
        // An admin shows every bit set; a class with no stored rights gets the default 0, so all
        // of its boxes are unchecked.
        const int held = admin ? pk::right::All : rights.value(form.className);
        const int row = m_rights->rowCount();
        m_rights->insertRow(row);
        auto *caption = new QTableWidgetItem(form.caption);
        // The class name rides in the caption cell's UserRole, and saveRights reads it from there
        // as the key.
        caption->setData(Qt::UserRole, form.className);
        // With only ItemIsEnabled set, the caption and class cells can be neither selected nor
        // edited.
        caption->setFlags(Qt::ItemIsEnabled);
        m_rights->setItem(row, CaptionColumn, caption);
        auto *className = new QTableWidgetItem(form.className);
        className->setFlags(Qt::ItemIsEnabled);
        m_rights->setItem(row, ClassColumn, className);
        for (int c = 0; c < int(std::size(RightBits)); ++c) {
            auto *item = new QTableWidgetItem;
            // Without ItemIsUserCheckable the box shows its state but cannot be changed.
            item->setFlags(admin ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // Each box shows one bit of held. A mask holding just pk::right::Add and
            // pk::right::Delete ticks those two columns and leaves the other seven clear.
            item->setCheckState((held & RightBits[c].bit) ? Qt::Checked : Qt::Unchecked);
            m_rights->setItem(row, RightsColumn + c, item);
        }
    }
}

// Writes the ticked boxes of each row back as one mask per form class for the selected user.
void UsersDialog::saveRights()
{
    const int id = currentUserId();
    if (id == 0)
        return;
    reportingErrors(m_host, this, [&] {
        pk::UserStore store(m_host.DBCon());
        const std::optional<pk::UserRecord> user = store.user(id);
        // Checked against the store again: nothing is written for an admin, or for a user no
        // longer found since the table was built.
        if (!user || user->isAdmin)
            return;
        for (int r = 0; r < m_rights->rowCount(); ++r) {
            // Rebuilt from the columns of the row: if only the Print and Find boxes are ticked,
            // mask ends as pk::right::Print | pk::right::Find.
            int mask = 0;
            for (int c = 0; c < int(std::size(RightBits)); ++c) {
                if (m_rights->item(r, RightsColumn + c)->checkState() == Qt::Checked)
                    mask |= RightBits[c].bit;
            }
            // Every row is written, and a row with no boxes ticked stores 0. A throw part-way
            // leaves the earlier rows saved and skips the message below.
            store.setRights(id, m_rights->item(r, CaptionColumn)->data(Qt::UserRole).toString(), mask);
        }
        m_host.showMessage(QStringLiteral("权限已保存！"), QStringLiteral("提示"), pk::MessageIcon::Information, this);
    });
}

// Clicking opens the colour dialog at the current colour. Cancelling gives an invalid colour,
// which keeps the old one.
ColourButton::ColourButton(const QColor &colour, QWidget *parent)
    : QPushButton(parent)
{
    setColour(colour);
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(m_colour, this, QStringLiteral("选择颜色"));
        if (chosen.isValid())
            setColour(chosen);
    });
}

// Stores the colour and shows it as a 36×16 swatch with a dark frame beside its name. The name is
// in #rrggbb form, which is the text SettingsDialog saves.
void ColourButton::setColour(const QColor &colour)
{
    m_colour = colour;
    QPixmap swatch(36, 16);
    swatch.fill(colour);
    QPainter frame(&swatch);
    frame.setPen(palette().color(QPalette::Dark));
    // Shrunk by one pixel on the right and the bottom so that the frame's outline falls inside the
    // pixmap.
    frame.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    // The painter is ended before the pixmap is turned into an icon, so the frame is fully drawn.
    frame.end();
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
    setText(colour.name());
}

namespace {

// Amounts that show what a format does with thousands, fractions, negatives and zero.
const char *const SampleAmounts[] = {"1234567.891", "0.95", "-56.7", "0"};

// Formats each sample amount with the given format and joins the results with two full-width
// spaces. Each sample is dereferenced straight from pk::Money::parse, so the samples must stay
// strings that parse.
QString formatPreview(const QString &format)
{
    QStringList shown;
    for (const char *sample : SampleAmounts)
        shown << pk::formatNumber(format, *pk::Money::parse(QLatin1String(sample)));
    return shown.join(QStringLiteral("　　"));
}

} // namespace

// Builds one editor per settings field, grouped as company texts, options or colours by the
// field's type and name. It adds the installation settings and the amount format, and writes
// nothing until Save is pressed.
SettingsDialog::SettingsDialog(pk::DatabaseHost &host, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("系统设置"));
    // The settings record in groups by kind: the company's texts, the options, the colours.
    auto *company = new QFormLayout;
    auto *options = new QFormLayout;
    auto *colours = new QFormLayout;
    // A copy of the host's settings; the Save handler copies it again, fills that copy from the
    // editors and saves it.
    pk::AccOption option = host.accOption();
    // Maps each field name to a getter that reads the value back out of the field's editor; Save
    // walks this hash, so a field is saved only if it has an entry here.
    QHash<QString, std::function<QVariant()>> readers;
    for (const pk::AccOption::Field &field : pk::AccOption::fields()) {
        const QString name = QLatin1String(field.name);
        const QVariant value = option.value(name);
        const QString caption = QString::fromUtf8(field.caption) + u'：';
        // The kind of editor follows the type of the field's default value. A bool gets a checkbox
        // and an int a spin box. Any other field gets a colour button when its name ends in Color,
        // and a line edit otherwise.
        if (field.defaultValue.metaType().id() == QMetaType::Bool) {
            auto *box = new QCheckBox;
            box->setChecked(value.toBool());
            options->addRow(caption, box);
            readers.insert(name, [box] { return QVariant(box->isChecked()); });
        } else if (field.defaultValue.metaType().id() == QMetaType::Int) {
            auto *spin = new QSpinBox;
            // Int settings are held to 0–200 here; QSpinBox clamps a stored value outside that
            // range when it is set, and Save writes the clamped value.
            spin->setRange(0, 200);
            spin->setValue(value.toInt());
            options->addRow(caption, spin);
            readers.insert(name, [spin] { return QVariant(spin->value()); });
        } else if (name.endsWith(u"Color")) {
            // The stored text is read as a colour name; Save writes the button's colour back in
            // #rrggbb form.
            auto *button = new ColourButton(QColor(value.toString()));
            button->setObjectName(name);
            colours->addRow(caption, button);
            readers.insert(name, [button] { return QVariant(button->colour().name()); });
        } else {
            auto *edit = new QLineEdit(value.toString());
            edit->setObjectName(name);
            edit->setMinimumWidth(360);
            company->addRow(caption, edit);
            readers.insert(name, [edit] { return QVariant(edit->text()); });
        }
    }
    // The installation settings are kept apart from the settings record and written through
    // saveInstallationSetting.
    auto *master = new QCheckBox(QStringLiteral("本机为总部（不选为分店）"));
    master->setChecked(host.bMasterDian());
    auto *branch = new QLineEdit(host.branchNumber());
    options->addRow(QStringLiteral("安装类型："), master);
    options->addRow(QStringLiteral("分店编号："), branch);

    // The amount format: typed or picked, with sample amounts shown in it as it changes.
    auto *format = new QComboBox;
    format->setObjectName(QStringLiteral("amountFormat"));
    format->setEditable(true);
    format->addItems({QStringLiteral("#,##0.00"), QStringLiteral("#0.00"), QStringLiteral("￥#,##0.00"), QStringLiteral("#,##0.00;(#,##0.00);-")});
    // The stored format is shown even when it is none of the four offered.
    format->setCurrentText(host.asDitFormat());
    auto *preview = new QLabel;
    preview->setObjectName(QStringLiteral("formatPreview"));
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setMinimumWidth(360);
    auto showPreview = [preview](const QString &text) { preview->setText(formatPreview(text)); };
    // Every typed or picked change redraws the preview; the direct call below fills it for the
    // starting text.
    connect(format, &QComboBox::currentTextChanged, this, showPreview);
    showPreview(format->currentText());
    auto *numbers = new QFormLayout;
    numbers->addRow(QStringLiteral("金额显示格式："), format);
    numbers->addRow(QStringLiteral("预览："), preview);
    numbers->addRow(QString(), new QLabel(QStringLiteral("0 必显示的数字　# 有效数字　, 千位分隔　. 小数点　; 分隔正数、负数、零的格式")));

    auto group = [](const QString &title, QFormLayout *rows) {
        auto *box = new QGroupBox(title);
        box->setLayout(rows);
        return box;
    };
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(group(QStringLiteral("公司资料"), company));
    left->addWidget(group(QStringLiteral("金额格式"), numbers));
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(group(QStringLiteral("选项"), options));
    right->addWidget(group(QStringLiteral("表格颜色"), colours));
    right->addStretch();
    columns->addLayout(left, 1);
    columns->addLayout(right);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Save)->setText(QStringLiteral("保存"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // mutable because option is captured by copy and changed by setValue; readers and the widget
    // pointers are copied in too.
    connect(buttons, &QDialogButtonBox::accepted, this, [=, this, &host]() mutable {
        reportingErrors(host, this, [&] {
            // The record is filled from every reader before it is saved, and the three
            // installation settings are written only if that save did not throw.
            for (auto it = readers.begin(); it != readers.end(); ++it)
                option.setValue(it.key(), it.value()());
            option.save(host.DBCon());
            // Stored as the text true or false; the branch number and the format are trimmed
            // first.
            host.saveInstallationSetting(pk::DatabaseHost::MasterOption, master->isChecked() ? QStringLiteral("true") : QStringLiteral("false"));
            host.saveInstallationSetting(pk::DatabaseHost::BranchOption, branch->text().trimmed());
            host.saveInstallationSetting(pk::DatabaseHost::DitFormatOption, format->currentText().trimmed());
            // Reached only when nothing threw, so a failed save keeps the dialog open with its
            // edits.
            accept();
        });
    });
}

LogDialog::LogDialog(pk::DatabaseHost &host, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("操作日志"));
    resize(900, 560);
    // The range starts a week before today and ends today, both taken from the host's clock.
    auto *from = new QDateEdit(host.now().date().addDays(-7));
    auto *to = new QDateEdit(host.now().date());
    from->setObjectName(QStringLiteral("dateFrom"));
    to->setObjectName(QStringLiteral("dateTo"));
    for (QDateEdit *date : {from, to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *find = new QPushButton(QStringLiteral("查询"));
    auto *table = new QTableWidget(0, 5);
    table->setHorizontalHeaderLabels({QStringLiteral("时间"), QStringLiteral("操作员"), QStringLiteral("操作"), QStringLiteral("窗体"),
                                      QStringLiteral("类名")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Columns fit their contents but are never narrower than 72 pixels; the last column takes the
    // width that is left.
    table->horizontalHeader()->setMinimumSectionSize(72);
    table->horizontalHeader()->setStretchLastSection(true);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("日期从")));
    top->addWidget(from);
    top->addWidget(new QLabel(QStringLiteral("到")));
    top->addWidget(to);
    top->addWidget(find);
    top->addStretch();
    // The notice is shown only to a user who is not an admin.
    if (!host.user().isAdmin)
        top->addWidget(new QLabel(QStringLiteral("只显示本人（%1）的操作").arg(host.user().name)));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table);
    // Captures the widget pointers by copy and host by reference. It runs once below and again on
    // every click of the find button.
    auto load = [=, this, &host] {
        reportingErrors(host, this, [&] {
            // The two dates and the current user go to entries(). The row count is set to the
            // number of entries returned, so an empty result clears the table.
            const QList<pk::OperationLog::Entry> entries = pk::OperationLog(host.DBCon()).entries(from->date(), to->date(), host.user());
            table->setRowCount(int(entries.size()));
            for (int row = 0; row < entries.size(); ++row) {
                const pk::OperationLog::Entry &entry = entries.at(row);
                const QStringList cells{entry.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), entry.userName,
                                        pk::OperationLog::actionName(entry.action), host.formCaption(entry.formClass), entry.formClass};
                for (int column = 0; column < cells.size(); ++column)
                    table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
            }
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
            // The old password is checked through a login attempt with the current user's name at
            // the host's time.
            const pk::UserStore::Login login = store.login(host.user().name, old->text(), host.now());
            // A plain refusal means the old password was wrong; any other outcome that is not
            // Accepted shows the login's own refusal text.
            if (login.outcome == pk::UserStore::LoginOutcome::Refused)
                return warn(QStringLiteral("原密码不正确！"));
            if (login.outcome != pk::UserStore::LoginOutcome::Accepted)
                return warn(LoginMessages::refusal(login));
            // The two new entries are compared only after the old password has passed.
            if (first->text() != second->text())
                return warn(QStringLiteral("两次输入的新密码不一致！"));
            // setPassword can throw pk::PasswordRefused, whose text is shown below. Any return
            // before accept() leaves the dialog open with what was typed.
            store.setPassword(host.user().id, first->text());
        } catch (const pk::PasswordRefused &e) {
            return warn(e.text());
        } catch (const pk::DbError &e) {
            // The database's own message is added under the fixed text.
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
    // The reader's state is read only here; after that the two buttons set the label themselves
    // without asking the reader again.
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
        // The typed text and password become the card in the reader.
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
    // The name field starts filled in, and the focus goes to the password below.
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
        // logIn fills refusal when it returns no user.
        const std::optional<pk::UserRecord> user = Startup::logIn(users, name->text().trimmed(), pass->text(), host.now(), &refusal);
        if (user) {
            // The host's user is set before accept(), so the caller sees the logged-in user once
            // exec() returns.
            host.setUser(*user);
            accept();
            return;
        }
        host.showMessage(refusal, QStringLiteral("错误"), pk::MessageIcon::Warning, this);
        // The password is cleared for another try, while the name is kept.
        pass->clear();
        pass->setFocus();
    });
}
