/*
 * Edits the single row of stored-value card settings and keeps the page in step with the chosen
 * card type. The constructor builds a settings tab and a reader tab, both bound to the m_settings
 * dataset. Any change to a field sets m_changed, and a change of CarType shows or hides the parts
 * that depend on it. The first showEvent opens the row and enables editing only at the head
 * office. Passwords are written only when the user has typed them, through CardSettingsBook::save,
 * which is used both by the Save command and when the form closes with unsaved changes.
 */
#include "Ubasevipset.h"

#include "services/members/cardsettings.h"

#include "framework/fieldpanel.h"

#include "core/database.h"
#include "host/hostservices.h"

#include <QAction>
#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace pk;

namespace {

// Radio buttons in a titled group, in rows of `columns`, storing the number of the chosen
// one (from 0) in an integer field.
class IndexRadioGroup : public QGroupBox
{
public:
    // Each button's id is its index, and that index is the value stored. For example, with 12 chip
    // types in 3 columns, item 7 sits in row 2, column 1 and stores 7.
    IndexRadioGroup(const QString &title, const QStringList &items, int columns, Dataset *dataset, const QString &field)
        : QGroupBox(title)
    {
        auto *grid = new QGridLayout(this);
        auto *buttons = new QButtonGroup(this);
        for (int i = 0; i < items.size(); ++i) {
            auto *radio = new QRadioButton(items.at(i));
            buttons->addButton(radio, i);
            grid->addWidget(radio, i / columns, i % columns);
        }
        // The callback copies the field into the buttons whenever the field changes, and clicking
        // a button writes its id back through the same link.
        m_link = new FieldLink(this, dataset, field, [buttons](const QVariant &value) {
            // A stored number without a button leaves none chosen.
            buttons->setExclusive(false);
            for (QAbstractButton *b : buttons->buttons())
                b->setChecked(!value.isNull() && buttons->id(b) == value.toInt());
            buttons->setExclusive(true);
        });
        connect(buttons, &QButtonGroup::idClicked, this, [this](int id) { m_link->write(id); });
        setToolTip(title);
    }

private:
    FieldLink *m_link = nullptr;
};

// CarPort stores an index into this list, so 0 means COM1 and 5 means COM6.
const QStringList Ports{QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                        QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6")};

// The chip types in the order of their numbers (CarT).
const QStringList ChipTypes{QStringLiteral("未知卡型"),  QStringLiteral("AT24C01A卡"), QStringLiteral("AT24C02卡"),
                            QStringLiteral("AT24C04卡"), QStringLiteral("AT24C08卡"),  QStringLiteral("AT24C16卡"),
                            QStringLiteral("AT24C64卡"), QStringLiteral("AT45D041卡"), QStringLiteral("SLE4432卡"),
                            QStringLiteral("SLE4442卡"), QStringLiteral("SLE4418卡"),  QStringLiteral("SLE4428卡")};

} // namespace

TFBaseVIPSet::TFBaseVIPSet(QWidget *parent)
    : TFBaseCom(parent)
    , m_settings(host().DBCon())
{
    setWindowTitle(QStringLiteral("储值卡设置"));
    m_settings.setObjectName(QStringLiteral("Query"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildSettingsPage(), QStringLiteral("  【设置】"));
    m_readerPage = buildReaderPage();
    m_pages->addTab(m_readerPage, QStringLiteral("【Varden卡设置】"));

    auto *layout = new QVBoxLayout(this);
    // The Save command is built with the rest and kept in m_save, so showEvent can later hide its
    // button and menu item and disable its shortcut.
    CommandBar commands = CommandBar::atTop(this, layout);
    m_save = commands.add({QStringLiteral("保存"), QStringLiteral("保存储值卡设置"), QStringLiteral("保存"), QStringLiteral("Save"), right::Save,
                           commandkey::Save, QStyle::SP_DialogSaveButton},
                          [this] { sbt_SaveClick(); });
    addOutputCommands(commands, {.quitName = QStringLiteral("Close")});
    layout->addWidget(m_pages);

    // fieldChanged also fires when the code itself sets a value, such as the chip type that
    // sbt_TestClick finds, so those changes count as unsaved too.
    connect(&m_settings, &Dataset::fieldChanged, this, [this](int field) {
        m_changed = true;
        if (field == m_settings.fieldIndex(u"CarType"))
            applyCardType();
    });
}

QWidget *TFBaseVIPSet::buildSettingsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    // The whole settings page sits in one panel so that a single setEnabled call can lock it for
    // branches.
    m_settingsGroup = new FieldPanel(&m_settings);
    m_settingsGroup->setObjectName(QStringLiteral("gb_Set"));
    FieldPanel *panel = m_settingsGroup;
    panel->addCheck(QStringLiteral("积分转储值"), QStringLiteral("RecordMoney"));
    // "每积满            转储值1元": the number of points stands in the gap of the caption.
    auto *points = new DBNumberEdit(&m_settings, QStringLiteral("RecodeSum"));
    points->setToolTip(QStringLiteral("每积满            转储值1元"));
    points->setMaximumWidth(90);
    auto *pointsLabel = new QLabel(QStringLiteral("每积满"));
    pointsLabel->setBuddy(points);
    auto *pointsRow = new QHBoxLayout;
    pointsRow->addWidget(pointsLabel);
    pointsRow->addWidget(points);
    pointsRow->addWidget(new QLabel(QStringLiteral("转储值1元")));
    pointsRow->addStretch();
    // The row has no label of its own; the caption is split around the number box instead.
    panel->formOf(nullptr)->addRow(pointsRow);
    panel->addRadio(QStringLiteral("储值卡共享店使用类别"), QStringLiteral("UseState"), {cardsharing::AllStores, cardsharing::OwnStores});
    panel->addCheck(QStringLiteral("储值卡不共享，各店单独用"), QStringLiteral("isFDSelf"));
    panel->addRadio(QStringLiteral("储值卡类型"), QStringLiteral("CarType"), {cardtype::Magnetic, cardtype::IC, cardtype::Varden});
    panel->addCheck(QStringLiteral("充值需要储值卡"), QStringLiteral("isCZCard"));
    panel->addCheck(QStringLiteral("查询需要储值卡"), QStringLiteral("isFindCard"));
    panel->addCheck(QStringLiteral("储值卡断网消费(连锁店不可以使用)"), QStringLiteral("isNotNet"));
    panel->addCheck(QStringLiteral("储值卡消费需输入密码(初始密码为空值)"), QStringLiteral("isUMIMa"));
    panel->addCheck(QStringLiteral("打印充值单"), QStringLiteral("isPrint"));

    QWidget *centre = panel->addGroup(QStringLiteral("卡中心账号"));
    panel->addEdit(QStringLiteral("公司名称"), QStringLiteral("DServer"), centre);
    panel->addEdit(QStringLiteral("账号名称"), QStringLiteral("DUser"), centre);
    // The two password boxes are plain line edits, not fields bound to the dataset, so the stored
    // values are never loaded into them.
    m_centrePassword = passwordEdit(QStringLiteral("edt_DPwd"));
    auto *centreLabel = new QLabel(QStringLiteral("账号密码"));
    centreLabel->setBuddy(m_centrePassword);
    panel->formOf(centre)->addRow(centreLabel, m_centrePassword);
    panel->addNumber(QStringLiteral("端口号"), QStringLiteral("DPort"), QString(), centre)->setMaximumWidth(90);

    m_cardPasswordGroup = panel->addGroup(QStringLiteral("卡读写密码"));
    m_cardPassword = passwordEdit(QStringLiteral("edt_CardPWD"));
    panel->formOf(m_cardPasswordGroup)->addRow(m_cardPassword);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_settingsGroup);
    return page;
}

QWidget *TFBaseVIPSet::buildReaderPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    // The reader settings sit in their own widget so branches can be locked out of them while the
    // Connect and Test buttons stay usable.
    m_readerSettings = new QWidget;
    auto *settings = new QVBoxLayout(m_readerSettings);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->addWidget(new IndexRadioGroup(QStringLiteral("连接端口"), Ports, 6, &m_settings, QStringLiteral("CarPort")));
    settings->addWidget(new IndexRadioGroup(QStringLiteral("卡片类型"), ChipTypes, 3, &m_settings, QStringLiteral("CarT")));
    settings->addWidget(new DBCheckBox(QStringLiteral("会员卡用Varden卡"), &m_settings, QStringLiteral("VIPVardenCard")));

    QPushButton *connectReader = formButton(QStringLiteral("连接设备"), QStringLiteral("sbt_Connect"));
    QPushButton *testCard = formButton(QStringLiteral("测试卡类型"), QStringLiteral("sbt_Test"));
    connect(connectReader, &QPushButton::clicked, this, &TFBaseVIPSet::sbt_ConnectClick);
    connect(testCard, &QPushButton::clicked, this, &TFBaseVIPSet::sbt_TestClick);
    auto *commands = new QHBoxLayout;
    commands->addWidget(connectReader);
    commands->addWidget(testCard);
    commands->addStretch();

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_readerSettings);
    layout->addLayout(commands);
    layout->addStretch();
    return page;
}

QLineEdit *TFBaseVIPSet::passwordEdit(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(64);
    // Only what the user types counts: a password untouched keeps the stored one. A typed
    // password is a change of the settings row, which closing asks about.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] {
        edit->setProperty("typed", true);
        m_changed = true;
        if (m_settings.isOpen() && !m_settings.isEditing())
            m_settings.edit();
    });
    return edit;
}

void TFBaseVIPSet::showStoredPasswords()
{
    // Each edit is paired with its settings column, and both passwords go through the same reset.
    const std::pair<QLineEdit *, const char16_t *> passwords[] = {{m_centrePassword, u"DPwd"}, {m_cardPassword, u"CardPWD"}};
    for (const auto &[edit, column] : passwords) {
        edit->clear();
        edit->setProperty("typed", false);
        // The stored value is only checked for being non-empty; the placeholder says a password is
        // set without showing it.
        const bool stored = !m_settings.value(QStringView(column)).toString().isEmpty();
        edit->setPlaceholderText(stored ? QStringLiteral("（已设置）") : QString());
    }
}

void TFBaseVIPSet::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // std::exchange returns the old value, so everything below runs only on the first show.
    if (std::exchange(m_opened, true))
        return;
    try {
        CardSettingsBook(host().DBCon()).open(m_settings);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    // A row started from the defaults is no change of the user's.
    m_changed = false;
    host().WriteLog(formClass(), 0);
    showStoredPasswords();
    // The settings are the head office's: a branch sees them and cannot change them.
    const bool headOffice = host().bMasterDian();
    m_save.tool->setVisible(headOffice);
    m_save.item->setVisible(headOffice);
    m_save.key->setEnabled(headOffice);
    m_settingsGroup->setEnabled(headOffice);
    m_readerSettings->setEnabled(headOffice);
    // Run after opening, since before that the dataset is closed and both the reader tab and the
    // card-password group would stay hidden.
    applyCardType();
}

void TFBaseVIPSet::applyCardType()
{
    // Only a Varden type shows the reader tab and only an IC type shows the card-password group; a
    // closed dataset hides both.
    const QString cardType = m_settings.isOpen() ? m_settings.value(u"CarType").toString() : QString();
    m_pages->setTabVisible(m_pages->indexOf(m_readerPage), cardType == cardtype::Varden);
    m_cardPasswordGroup->setVisible(cardType == cardtype::IC);
}

void TFBaseVIPSet::sbt_SaveClick()
{
    if (m_settings.isOpen() && saveSettings())
        host().showMessage(QStringLiteral("设置成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
}

bool TFBaseVIPSet::saveSettings()
{
    // Passwords that were left untouched stay unset in NewPasswords, which keeps the stored ones.
    // A password typed and then cleared is passed as empty text.
    CardSettingsBook::NewPasswords passwords;
    if (m_centrePassword->property("typed").toBool())
        passwords.centre = m_centrePassword->text();
    if (m_cardPassword->property("typed").toBool())
        passwords.card = m_cardPassword->text();
    try {
        // This outcome means a typed password could not be enciphered, and the row is not reported
        // as saved.
        if (CardSettingsBook(host().DBCon()).save(m_settings, passwords) == CardSettingsBook::Outcome::PasswordNotEnciphered) {
            showFieldError(this, QStringLiteral("加密函数出错，不可以保存！"));
            return false;
        }
    } catch (const DbError &) {
        showFieldError(this, QStringLiteral("储值卡设置保存失败！"));
        return false;
    }
    // After a save the boxes are cleared and the "typed" flags reset, so the same text is not sent
    // again on the next save.
    showStoredPasswords();
    m_changed = false;
    host().WriteLog(formClass(), 3);
    return true;
}

void TFBaseVIPSet::sbt_ConnectClick()
{
    if (!m_settings.isOpen())
        return;
    // The reader opens on the port index held in CarPort, even if that value has not been saved
    // yet.
    if (m_reader.open(m_settings.value(u"CarPort").toInt()) == ChipCardReader::Opened::Yes)
        host().showMessage(QStringLiteral("连接成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
    else
        showFieldError(this, QStringLiteral("连接设备失败！"));
}

void TFBaseVIPSet::sbt_TestClick()
{
    if (!m_reader.isOpen())
        return;
    // A detected type goes into CarT, which checks its radio button through the field link and
    // marks the form as changed. If nothing is detected, the field is left as it was.
    if (const std::optional<int> chipType = hzcar::testCardType(m_reader.handle()))
        m_settings.setValue(u"CarT", *chipType);
}

bool TFBaseVIPSet::closingSteps()
{
    // Only the head office can change the settings.
    if (m_changed && m_settings.isOpen() && host().bMasterDian()) {
        const auto save = [this] { return allowed(right::Save) && saveSettings(); };
        if (!settle(m_settingsDocument, save, [this] { m_settings.cancelUpdates(); }))
            return false;
    }
    m_reader.close();
    return true;
}
