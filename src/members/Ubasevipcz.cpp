/*
 * Recharges a stored-value card, and keeps the recharge bonus rules and the card settings. A card
 * is found either by the serial that the reader returns or by a typed number, through
 * StoredValueCards on the card-centre session. The found card fills the labels built from the
 * MemberFields table, and the balance. The first showEvent opens the settings and rules datasets,
 * reads the branch name, and decides from isCZCard whether each recharge needs a card read. A
 * recharge checks the amount, calls Recharges::rechargeOne, reports its status, reloads the card
 * and may print a receipt. Closing first settles any unsaved rule or setting changes.
 */
#include "Ubasevipcz.h"

#include "Ubaseviprk.h"
#include "rechargereceipt.h"

#include "services/members/cardenquiry.h"
#include "services/members/cardsettings.h"

#include "core/report/reportsource.h"
#include "entry/pkbase.h"
#include "framework/dbgrid.h"
#include "framework/dbwidgets.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"
#include "host/reportcontext.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace pk;

namespace {

// An invalid date, such as a card without an expiry, shows as empty text rather than as a
// placeholder.
QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The card data shown, in the order of the page.
struct MemberField
{
    // The caption of the form row, in UTF-8.
    const char *caption;
    // The object name of the value label, also its key in m_memberFields.
    const char *name;
    // Turns a found card into the label's text. Money values show two decimals.
    QString (*text)(const StoredValueCard &);
};
// The order matters: buildCardPage puts the first seven entries in the left column. Both
// buildCardPage and showMember walk this table and match labels by name.
const MemberField MemberFields[] = {
    {"卡号", "lbl_VIP", [](const StoredValueCard &m) { return m.number; }},
    {"姓名", "lbl_Name", [](const StoredValueCard &m) { return m.name; }},
    {"使用状态", "lbl_UseState", [](const StoredValueCard &m) { return m.state; }},
    {"证件号", "lbl_CardNo", [](const StoredValueCard &m) { return m.idNumber; }},
    {"生日", "lbl_BirthDay", [](const StoredValueCard &m) { return dateText(m.birthday); }},
    {"电话", "lbl_Tel", [](const StoredValueCard &m) { return m.telephone; }},
    {"手机", "lbl_Mobil", [](const StoredValueCard &m) { return m.mobile; }},
    {"发卡日期", "lbl_BeginDate", [](const StoredValueCard &m) { return dateText(m.issued); }},
    {"到期日期", "lbl_EndDate", [](const StoredValueCard &m) { return dateText(m.expires); }},
    {"消费总金额", "lbl_TotalMoney", [](const StoredValueCard &m) { return m.spent.toString(2); }},
    {"消费总积分", "lbl_Record", [](const StoredValueCard &m) { return m.points.toString(2); }},
    {"剩余积分", "lbl_noUseRecord", [](const StoredValueCard &m) { return m.remainingPoints.toString(2); }},
    {"已使用积分", "lbl_UseRecord", [](const StoredValueCard &m) { return m.usedPoints.toString(2); }},
};

// The message that showFound gives when a lookup returns nothing.
const QString NotFound = QStringLiteral("此储值卡没有找到，请检查！");
const QString RechargeFailed = QStringLiteral("储值卡充值失败！不可以充值！");

} // namespace

TFBaseVIPCZ::TFBaseVIPCZ(QWidget *parent)
    : TFBaseCom(parent)
    , m_settings(host().DBCon())
    , m_rules(host().DBCon())
{
    setWindowTitle(QStringLiteral("储值卡充值"));
    resize(640, 560);
    m_settings.setObjectName(QStringLiteral("QuerySet"));
    m_rules.setObjectName(QStringLiteral("QueryCL"));

    auto *balanceBox = new QGroupBox(QStringLiteral("卡内余额"));
    m_balance = new QLabel;
    m_balance->setObjectName(QStringLiteral("lbl_YMoney"));
    QFont big = m_balance->font();
    // The balance is drawn at twice the normal point size, in bold.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    m_balance->setFont(big);
    m_balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *balanceLayout = new QHBoxLayout(balanceBox);
    balanceLayout->addWidget(m_balance);

    m_cardPages = new QTabWidget;
    m_cardPages->setObjectName(QStringLiteral("PageControl1"));
    m_cardPages->addTab(buildCardPage(), QStringLiteral("读卡信息"));
    // Kept so that settleChanges can bring the rules page forward before it asks.
    m_rulesPage = buildRulesPage();
    m_cardPages->addTab(m_rulesPage, QStringLiteral("充值优惠策略"));

    m_operations = new QTabWidget;
    m_operations->setObjectName(QStringLiteral("PageControl2"));
    m_operations->addTab(buildRechargePage(), QStringLiteral("充值操作"));
    m_operations->addTab(buildPrintPage(), QStringLiteral("打印设置"));
    m_operations->addTab(buildDevicePage(), QStringLiteral("设备设置"));
    // Changing the page changes which of the batch and save-settings buttons can be seen.
    connect(m_operations, &QTabWidget::currentChanged, this, &TFBaseVIPCZ::showCommands);

    m_saveSettings = formButton(QStringLiteral("保存设置"), QStringLiteral("sbt_SaveSet"));
    connect(m_saveSettings, &QPushButton::clicked, this, [this] {
        // The Save right is checked here rather than in sbt_SaveSetClick. settleChanges checks it
        // separately for its own saves.
        if (allowed(right::Save))
            sbt_SaveSetClick();
    });
    m_batch = formButton(QStringLiteral("批量充值"), QStringLiteral("sbt_Batch"));
    connect(m_batch, &QPushButton::clicked, this, &TFBaseVIPCZ::sbt_BatchClick);
    QPushButton *close = formButton(QStringLiteral("关闭"), QStringLiteral("sbt_Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_batch);
    buttons->addStretch();
    buttons->addWidget(m_saveSettings);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(balanceBox);
    layout->addWidget(m_cardPages, 1);
    layout->addWidget(m_operations);
    layout->addLayout(buttons);
}

QWidget *TFBaseVIPCZ::buildCardPage()
{
    auto *page = new QWidget;
    // Two columns of card data, the first seven on the left.
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    int row = 0;
    for (const MemberField &f : MemberFields) {
        auto *value = new QLabel;
        value->setObjectName(QString::fromLatin1(f.name));
        value->setMinimumWidth(150);
        value->setFrameShape(QFrame::StyledPanel);
        (row++ < 7 ? left : right)->addRow(QString::fromUtf8(f.caption), value);
        // showMember finds each label again by this name.
        m_memberFields.insert(value->objectName(), value);
    }
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addSpacing(16);
    columns->addLayout(right);

    QPushButton *read = formButton(QStringLiteral("读卡"), QStringLiteral("sbt_ReadCard"));
    connect(read, &QPushButton::clicked, this, &TFBaseVIPCZ::sbt_ReadCardClick);
    // The whole search row is hidden when the settings require a card to be read.
    m_findRow = new QWidget;
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("edt_VIP"));
    m_number->setToolTip(QStringLiteral("卡号"));
    connect(m_number, &QLineEdit::returnPressed, this, &TFBaseVIPCZ::sbt_FindClick);
    QPushButton *find = formButton(QStringLiteral("查找"), QStringLiteral("sbt_Find"));
    connect(find, &QPushButton::clicked, this, &TFBaseVIPCZ::sbt_FindClick);
    auto *findLayout = new QHBoxLayout(m_findRow);
    findLayout->setContentsMargins(0, 0, 0, 0);
    auto *numberLabel = new QLabel(QStringLiteral("卡号"));
    numberLabel->setBuddy(m_number);
    findLayout->addWidget(numberLabel);
    findLayout->addWidget(m_number, 1);
    findLayout->addWidget(find);
    auto *commands = new QHBoxLayout;
    commands->addWidget(read);
    commands->addSpacing(16);
    commands->addWidget(m_findRow, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(columns);
    layout->addStretch();
    layout->addLayout(commands);
    return page;
}

QWidget *TFBaseVIPCZ::buildRulesPage()
{
    auto *page = new QWidget;
    m_rulesGrid = new DBGrid;
    m_rulesGrid->setObjectName(QStringLiteral("db_CL"));
    m_rulesGrid->setDataset(&m_rules);
    // Unlike the other grids, the rules can be edited in place. They are written only through the
    // buttons below or when the form closes.
    m_rulesGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    auto *note = new QLabel(QStringLiteral("请充值金额从小到大增加"));
    note->setStyleSheet(QStringLiteral("color: #b00000"));
    auto *commands = new QHBoxLayout;
    commands->addWidget(note);
    commands->addStretch();
    // Each entry gives a caption, an object name and a slot, so the four buttons are built and
    // connected in one loop.
    const std::tuple<const char *, const char *, void (TFBaseVIPCZ::*)()> rules[] = {
        {"新增", "sbt_RuleAdd", &TFBaseVIPCZ::sbt_RuleAddClick},
        {"删除", "sbt_RuleDelete", &TFBaseVIPCZ::sbt_RuleDeleteClick},
        {"取消", "sbt_RuleCancel", &TFBaseVIPCZ::sbt_RuleCancelClick},
        {"保存", "sbt_RuleSave", &TFBaseVIPCZ::sbt_RuleSaveClick},
    };
    for (const auto &[text, name, handler] : rules) {
        QPushButton *b = formButton(QString::fromUtf8(text), QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, handler);
        commands->addWidget(b);
    }
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_rulesGrid, 1);
    layout->addLayout(commands);
    return page;
}

QWidget *TFBaseVIPCZ::buildRechargePage()
{
    auto *page = new QWidget;
    m_amount = new QLineEdit;
    m_amount->setObjectName(QStringLiteral("edt_CMoney"));
    m_amount->setToolTip(QStringLiteral("充值金额"));
    m_remark = new QLineEdit;
    m_remark->setObjectName(QStringLiteral("edt_Remark"));
    m_remark->setToolTip(QStringLiteral("备注"));
    m_remark->setMaxLength(100);
    QPushButton *recharge = formButton(QStringLiteral("充值"), QStringLiteral("sbt_CZ"));
    connect(recharge, &QPushButton::clicked, this, &TFBaseVIPCZ::sbt_CZClick);
    auto *form = new QFormLayout;
    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(m_amount, 1);
    amountRow->addWidget(recharge);
    auto *amountLabel = new QLabel(QStringLiteral("充值金额"));
    amountLabel->setBuddy(m_amount);
    form->addRow(amountLabel, amountRow);
    form->addRow(QStringLiteral("备注"), m_remark);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget *TFBaseVIPCZ::buildPrintPage()
{
    auto *page = new QWidget;
    QPushButton *design = formButton(QStringLiteral("打印格式设计"), QStringLiteral("sbt_Design"));
    connect(design, &QPushButton::clicked, this, &TFBaseVIPCZ::sbt_DesignClick);
    // Bound to the isPrint field of m_settings. It is listed in m_settingFields so that
    // showCommands can lock it at branches.
    auto *print = new DBCheckBox(QStringLiteral("打印充值单"), &m_settings, QStringLiteral("isPrint"));
    m_settingFields << print;
    auto *layout = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->addWidget(design);
    row->addSpacing(16);
    row->addWidget(print);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget *TFBaseVIPCZ::buildDevicePage()
{
    auto *page = new QWidget;
    // Bound to the CarType field and offers the two card types. It is locked at branches in the
    // same way as the check box.
    auto *type = new DBRadioGroup(QStringLiteral("储值卡类型"), {cardtype::Magnetic, cardtype::IC}, &m_settings, QStringLiteral("CarType"));
    m_settingFields << type;
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(type);
    layout->addStretch();
    return page;
}

void TFBaseVIPCZ::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // exchange returns the old value, so only the first show goes on past this line.
    if (std::exchange(m_started, true))
        return;
    HostServices &h = host();
    try {
        // An error stops the remaining opens, but the form goes on. Later steps check isOpen
        // before they use these datasets.
        CardSettingsBook(h.DBCon()).open(m_settings);
        BonusRuleBook(h.DBCon()).open(m_rules);
        m_branchName = branchNameOf(h.DBCon(), h.branchNumber());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    // The columns are set after the dataset has opened, so that they match its fields.
    m_rulesGrid->setColumns({{QStringLiteral("CLName"), QStringLiteral("标题"), 160, true, {}, FooterKind::None, {}, true},
                             {QStringLiteral("CMoney"), QStringLiteral("充值金额"), 90, true, QStringLiteral("#0.00"), FooterKind::None, {}, true},
                             {QStringLiteral("SMoney"), QStringLiteral("赠送金额"), 90, true, QStringLiteral("#0.00"), FooterKind::None, {}, true},
                             {QStringLiteral("Remark"), QStringLiteral("备注"), 200, true, {}, FooterKind::None, {}, true}});
    // When the settings did not open, a typed number is allowed.
    m_cardRequired = m_settings.isOpen() && m_settings.value(u"isCZCard").toBool();
    m_findRow->setVisible(!m_cardRequired);
    showCommands();
    showMember();
    h.WriteLog(formClass(), 0);
    // The member key is looked up only when the session opened, the key is positive and no card
    // read is required.
    if (m_session.open(QStringLiteral("无法连接总部服务器，不可以充值！")) && m_memberKey > 0 && !m_cardRequired)
        findMember();
}

void TFBaseVIPCZ::findMember()
{
    try {
        // An empty number means that nothing was found, and no search follows.
        m_number->setText(CardEnquiry(host().DBCon()).numberOfMember(m_memberKey));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    if (!m_number->text().isEmpty())
        sbt_FindClick();
}

void TFBaseVIPCZ::showCommands()
{
    const bool headOffice = host().bMasterDian();
    const int page = m_operations->currentIndex();
    // At the head office, batch shows on the recharge page and save-settings on the other two
    // pages; a branch sees neither.
    m_batch->setVisible(headOffice && page == 0);
    m_saveSettings->setVisible(headOffice && page > 0);
    // The settings are the head office's: a branch sees them and cannot change them.
    for (QWidget *field : std::as_const(m_settingFields))
        field->setEnabled(headOffice);
}

void TFBaseVIPCZ::showMember()
{
    for (const MemberField &f : MemberFields)
        m_memberFields.value(QString::fromLatin1(f.name))->setText(m_member ? f.text(*m_member) : QString());
    m_balance->setText(m_member ? m_member->balance.toString(2) : QString());
}

bool TFBaseVIPCZ::showFound(const std::optional<StoredValueCard> &member)
{
    // The result replaces the current card even when it is empty, so a failed lookup clears the
    // page.
    m_member = member;
    showMember();
    if (!m_member)
        showFieldError(this, NotFound);
    return m_member.has_value();
}

bool TFBaseVIPCZ::readCard()
{
    const std::optional<QString> serial = TFBaseVIPRK::readCard(this);
    // A cancelled read keeps both the old serial and the old card.
    if (!serial || serial->isEmpty())
        return false;
    // The serial is kept even when no card matches it. rechargeOne is given the serial that was
    // read last.
    m_serial = *serial;
    try {
        return showFound(StoredValueCards(host().DBCon(), m_session.centre()).bySerial(m_serial));
    } catch (const DbError &e) {
        m_member.reset();
        showMember();
        showFieldError(this, userMessage(e));
        return false;
    }
}

void TFBaseVIPCZ::sbt_ReadCardClick()
{
    readCard();
}

void TFBaseVIPCZ::sbt_FindClick()
{
    try {
        if (showFound(StoredValueCards(host().DBCon(), m_session.centre()).byNumber(m_number->text().trimmed())))
            m_serial = m_member->serial;
    } catch (const DbError &e) {
        m_member.reset();
        showMember();
        showFieldError(this, userMessage(e));
    }
}

void TFBaseVIPCZ::sbt_CZClick()
{
    // A recharge adds money: nothing, or a negative amount, is not one.
    const std::optional<Money> amount = Money::parse(m_amount->text());
    // For example, "abc" does not parse, "0" equals Money() and "-5" is below it, so all three are
    // refused; "100" goes on.
    if (!amount || *amount <= Money()) {
        showFieldError(this, QStringLiteral("请输入正确的金额！"), m_amount);
        return;
    }
    // With a card required, every recharge reads the card again. The card shown before is not
    // trusted.
    if (m_cardRequired && !readCard())
        return;
    if (!m_member) {
        showFieldError(this, QStringLiteral("请放入储值卡到读卡器"));
        return;
    }
    HostServices &h = host();
    const LedgerPlace place{h.branchNumber(), m_branchName, h.operatorName()};
    std::optional<Recharges::Single> done; // nothing when the database refused
    {
        // The busy state lasts only for the database call, and it ends before any message is
        // shown.
        BusyScope busy(this);
        try {
            // A database error leaves done empty, which ends in the general failure message below.
            done = Recharges(h.DBCon(), m_session.centre()).rechargeOne(m_member->number, *amount, m_remark->text(), h.now(), place, m_serial);
        } catch (const DbError &) {
        }
    }
    // The member must still hold the card read: another PC may have linked a new one meanwhile.
    if (done && done->status == Recharges::Status::CardChanged) {
        showFieldError(this, QStringLiteral("储值卡记录出问题！不可以充值！"));
        return;
    }
    if (done && done->status == Recharges::Status::CentreRefused) {
        showFieldError(this, QStringLiteral("储值卡充值上传到总部失败！"));
        return;
    }
    // Any status other than Done, or no result at all, is a failure. The specific statuses above
    // get their own messages first.
    if (!done || done->status != Recharges::Status::Done) {
        showFieldError(this, RechargeFailed);
        return;
    }
    try {
        // The card is read again to show the new balance. If that read fails, the balance written
        // by the recharge is shown.
        m_member = StoredValueCards(h.DBCon(), m_session.centre()).byNumber(m_member->number);
    } catch (const DbError &) {
        m_member->balance = done->recharge.after; // what was just written
    }
    showMember();
    h.WriteLog(formClass(), 3);
    h.showMessage(QStringLiteral("充值成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
    // A receipt is printed only when the settings are open and isPrint is set.
    if (m_settings.isOpen() && m_settings.value(u"isPrint").toBool())
        printReceipt(done->recharge);
}

QString TFBaseVIPCZ::receiptPath() const
{
    return rechargereceipt::templatePath(host().asSysPath());
}

void TFBaseVIPCZ::printReceipt(const Recharges::Recharge &recharge)
{
    HostServices &h = host();
    // The report has no rows. Its content comes only from the variable set below.
    static const report::DatasetReportSource noRows(nullptr);
    try {
        report::ReportContext context = standardReportContext(h, windowTitle());
        context.variables.insert(rechargereceipt::ContentVariable, Recharges::receiptContent(recharge, h.now().date()));
        // Reading the template or laying out the report can throw ReportError, which is shown as a
        // message instead of printing.
        h.printDocument(report::layoutReport(rechargereceipt::templateOf(receiptPath()), noRows, context), true);
    } catch (const report::ReportError &e) {
        showFieldError(this, e.message());
    }
}

void TFBaseVIPCZ::sbt_DesignClick()
{
    HostServices &h = host();
    // When CheckUse returns true, the designer is not opened.
    if (h.CheckUse(right::Design, rights(), true))
        return;
    const QString path = receiptPath();
    try {
        // The template is read first so that a broken file is reported here, before the designer
        // opens.
        rechargereceipt::templateOf(path); // the designer starts from the first layout
    } catch (const report::ReportError &e) {
        showFieldError(this, e.message());
        return;
    }
    static const report::DatasetReportSource noRows(nullptr);
    report::ActiveReport active{&noRows, windowTitle(), formClass(), path,
                                {{rechargereceipt::ContentVariable, rechargereceipt::sampleContent(h.now().date())}}};
    // The active report, with its sample content, is in effect for this scope, which spans the
    // openSystem call.
    const report::ActiveReportScope scope(active);
    QString param = formClass();
    h.openSystem(QStringLiteral("TFBasePrintModal"), param, 0, 0);
    h.WriteLog(formClass(), 6);
}

void TFBaseVIPCZ::sbt_BatchClick()
{
    // Batch recharge is refused at branches, even though the button is hidden there.
    if (!host().bMasterDian()) {
        showFieldError(this, QStringLiteral("分店不可以使用批量充值功能！"));
        return;
    }
    QString result;
    ::openBase(QStringLiteral("TFBaseVIPCZope"), result, 0, 0);
}

void TFBaseVIPCZ::sbt_SaveSetClick()
{
    if (m_settings.isOpen() && saveSettings())
        host().showMessage(QStringLiteral("设置成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
}

bool TFBaseVIPCZ::saveSettings()
{
    try {
        CardSettingsBook(host().DBCon()).save(m_settings, {});
    } catch (const DbError &) {
        showFieldError(this, QStringLiteral("储值卡设置保存失败！"));
        return false;
    }
    host().WriteLog(formClass(), 3);
    return true;
}

void TFBaseVIPCZ::sbt_RuleAddClick()
{
    // A row that is being edited is saved first. If it is still being edited afterwards because
    // the save failed or was not allowed, no new row is added.
    if (!m_rules.isOpen() || !allowed(right::Add))
        return;
    if (m_rules.isEditing())
        sbt_RuleSaveClick();
    if (m_rules.isEditing())
        return; // the row before could not be written
    m_rules.append();
    m_rulesGrid->setFocus();
}

void TFBaseVIPCZ::sbt_RuleDeleteClick()
{
    // Needs a current row and the Delete right.
    if (!m_rules.isOpen() || m_rules.currentRow() < 0 || !allowed(right::Delete))
        return;
    try {
        BonusRuleBook(host().DBCon()).removeCurrent(m_rules);
    } catch (const DbError &e) {
        showFieldError(this, deleteErrorMessage(e));
    }
}

void TFBaseVIPCZ::sbt_RuleCancelClick()
{
    if (m_rules.isOpen() && m_rules.isEditing())
        m_rules.cancel();
}

void TFBaseVIPCZ::sbt_RuleSaveClick()
{
    if (m_rules.isOpen() && allowed(right::Save) && saveRules())
        host().showMessage(QStringLiteral("保存成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
}

bool TFBaseVIPCZ::saveRules()
{
    try {
        BonusRuleBook(host().DBCon()).save(m_rules);
    } catch (const DbError &) {
        showFieldError(this, QStringLiteral("保存失败，请检查！"));
        return false;
    }
    return true;
}

bool TFBaseVIPCZ::settleChanges()
{
    // The question is asked over the page that holds the changes, so that it is clear
    // which changes it means.
    if (m_rulesDocument.hasPendingChanges()) {
        m_cardPages->setCurrentWidget(m_rulesPage);
        // The first lambda saves and the second discards. A false result from settle stops the
        // close.
        if (!settle(m_rulesDocument, [this] { return allowed(right::Save) && saveRules(); }, [this] { m_rules.cancelUpdates(); }))
            return false;
    }
    // Only the head office can change the settings.
    if (host().bMasterDian() && m_settingsDocument.hasPendingChanges()) {
        // Index 1 is the print settings page, whose check box is one of the setting fields.
        m_operations->setCurrentIndex(1);
        if (!settle(m_settingsDocument, [this] { return allowed(right::Save) && saveSettings(); }, [this] { m_settings.cancelUpdates(); }))
            return false;
    }
    return true;
}

bool TFBaseVIPCZ::closingSteps()
{
    // The session stays open when the user keeps the form open.
    if (!settleChanges())
        return false;
    m_session.close();
    return true;
}
