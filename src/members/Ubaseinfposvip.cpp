/*
 * Edits one member in P_VIP, with its stored-value history from P_VIPMoney and its upgrade history
 * from P_VIPupgrad, each in its own dataset that is keyed by the current card number. The header
 * panels and basic page bind fields to the main query. applyKindLayout runs whenever the current
 * row moves, the view resets or VType changes. It shows or hides the discount row, the uses group
 * and the stored-value tab for the card kind, and it reloads the histories when needed. Saving
 * checks the four required fields, posts any pending edit and lets MemberBook prepare the row
 * before the base save runs.
 */
#include "Ubaseinfposvip.h"

#include "Ubasevipcard.h"

#include "services/members/memberbook.h"

#include "core/database.h"
#include "entry/formregistry.h"
#include "entry/pkbase.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pk;

namespace {

// The lookup's rows: the category id as the key, and "id name" as the shown text.
const QString CategoryList = QStringLiteral("SELECT VTID, VTID || ' ' || Name FROM P_VIPType ORDER BY VTID");

// The recharge and balance forms come with the stored-value forms; until the module has
// them their buttons stay disabled.
bool hasModalForm(const QString &formClass)
{
    // A form counts as present only if its class name appears in the modal form table; the
    // stored-value buttons are enabled from this once, at construction.
    const FormTable &forms = modalForms();
    return std::any_of(forms.begin(), forms.end(), [&formClass](const FormEntry &entry) { return entry.className == formClass; });
}

} // namespace

// Both history datasets share the host's connection with the main query.
TFBaseInfPosViP::TFBaseInfPosViP(QWidget *parent)
    : TFBaseInf(parent)
    , m_history(host().DBCon())
    , m_upgrades(host().DBCon())
{
    setWindowTitle(QStringLiteral("会员资料"));
    setRecord(QStringLiteral("P_VIP"), QStringLiteral("VIP"), QStringLiteral("会员资料"));
    setReportData(&m_query);
    m_history.setObjectName(QStringLiteral("QueryMoney"));
    m_upgrades.setObjectName(QStringLiteral("QueryUpgrad"));
    resize(820, 600);

    // The header: the card and its holder.
    auto *header = new QHBoxLayout;
    FieldPanel *card = addPanel();
    card->addCombo(QStringLiteral("类型"), QStringLiteral("VType"), cardkind::All)->setEditable(false);
    card->addEdit(QStringLiteral("卡号"), QStringLiteral("VIP"));
    card->addCombo(QStringLiteral("状态"), QStringLiteral("UseState"), cardstate::All)->setEditable(false);
    FieldPanel *holder = addPanel();
    holder->addEdit(QStringLiteral("证件号"), QStringLiteral("CardNo"));
    holder->addEdit(QStringLiteral("姓名"), QStringLiteral("V_Name"));
    FieldPanel *more = addPanel();
    more->addCombo(QStringLiteral("性别"), QStringLiteral("V_Sex"), {QStringLiteral("男"), QStringLiteral("女")})->setEditable(false);
    more->addCheck(QStringLiteral("计积分"), QStringLiteral("isRecord"));
    header->addWidget(card, 1);
    header->addWidget(holder, 1);
    header->addWidget(more, 1);
    body()->addLayout(header);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildBasicPage(), QStringLiteral("【基本资料】"));
    m_storedValuePage = buildStoredValuePage();
    m_pages->addTab(m_storedValuePage, QStringLiteral("【充值卡充值】"));
    m_pages->addTab(buildUpgradePage(), QStringLiteral("【升级历史】"));
    body()->addWidget(m_pages, 1);

    // These three signals together cover a record move, a reload and a change of kind typed into
    // the current row; each calls applyKindLayout again.
    connect(&m_query, &Dataset::currentChanged, this, &TFBaseInfPosViP::applyKindLayout);
    connect(&m_query, &Dataset::viewReset, this, &TFBaseInfPosViP::applyKindLayout);
    // Only a change to VType, in any letter case, matters here; edits to other fields leave the
    // layout as it is.
    connect(&m_query, &Dataset::fieldChanged, this, [this](int field) {
        if (m_query.fieldName(field).compare(u"VType", Qt::CaseInsensitive) == 0)
            applyKindLayout();
    });
    // InitControls comes after every panel and page exists, so it sees the whole form.
    InitControls();
}

QWidget *TFBaseInfPosViP::buildBasicPage()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    // m_basic is kept because applyKindLayout hides the discount row through this panel's form.
    m_basic = addPanel(page);
    FieldPanel *right = addPanel(page);
    columns->addWidget(m_basic, 1);
    columns->addWidget(right, 1);

    m_basic->addEdit(QStringLiteral("地址"), QStringLiteral("V_Addr"));
    m_basic->addEdit(QStringLiteral("手机"), QStringLiteral("V_Mobil"));
    m_basic->addEdit(QStringLiteral("电话"), QStringLiteral("V_tel"));
    m_basic->addEdit(QStringLiteral("申请单号"), QStringLiteral("BillNo"));
    m_discount = m_basic->addNumber(QStringLiteral("折扣率"), QStringLiteral("DisCountNum"));
    m_basic->addDate(QStringLiteral("发卡日期"), QStringLiteral("BeginDate"));
    m_basic->addDate(QStringLiteral("到期日期"), QStringLiteral("EndDate"));
    m_basic->addDate(QStringLiteral("生日"), QStringLiteral("BirthDay"));
    m_basic->addDate(QStringLiteral("农历生日"), QStringLiteral("NLBirthDay"));
    // addLookup fills addCategory with the button it creates; the next lines use that button.
    QToolButton *addCategory = nullptr;
    m_category = m_basic->addLookup(QStringLiteral("会员分类"), QStringLiteral("VTID"), nullptr, QStringLiteral("新增会员分类资料"), &addCategory);
    addCategory->setText(QStringLiteral("+"));
    addCategory->setObjectName(QStringLiteral("sbt_AddVIPType"));
    connect(addCategory, &QToolButton::clicked, this, [this] {
        QString result;
        ::openBase(QStringLiteral("TFBaseTreeVIPType"), result, 0, 0);
        // Reloads the list after the category form closes, so a category added there can be chosen
        // at once.
        loadCategories();
    });
    m_basic->addEdit(QStringLiteral("介绍会员卡号"), QStringLiteral("JSVIP"));
    m_basic->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));

    // What the tills keep: shown, never typed.
    right->addDate(QStringLiteral("最后消费日期"), QStringLiteral("LastTime"))->setReadOnly(true);
    // These totals are all bound read-only.
    const std::pair<const char *, const char *> kept[] = {
        {"消费总金额", "TotalMoney"}, {"消费总积分", "Record"}, {"已使用积分", "UseRecord"}, {"剩余积分", "noUseRecord"}};
    for (const auto &[caption, column] : kept)
        right->addNumber(QString::fromUtf8(caption), QString::fromLatin1(column))->setReadOnly(true);
    right->addCheck(QStringLiteral("是否会员价"), QStringLiteral("is_VIPPrice"));
    right->addCheck(QStringLiteral("是否折扣价"), QStringLiteral("is_VIPDiscount"));
    // The uses fields and the clear button go inside this group, so applyKindLayout can hide them
    // all together.
    m_usesGroup = qobject_cast<QGroupBox *>(right->addGroup(QStringLiteral("限次卡")));
    m_usesGroup->setObjectName(QStringLiteral("gb_Times"));
    right->addNumber(QStringLiteral("可用次数"), QStringLiteral("Times"), QString(), m_usesGroup);
    right->addNumber(QStringLiteral("已使用次数"), QStringLiteral("UseTime"), QString(), m_usesGroup)->setReadOnly(true);
    auto *clear = formButton(QStringLiteral("清除使用次数"), QStringLiteral("sbt_ClearTimes"));
    connect(clear, &QPushButton::clicked, this, &TFBaseInfPosViP::sbt_ClearUsesClick);
    right->formOf(m_usesGroup)->addRow(clear);
    return page;
}

QWidget *TFBaseInfPosViP::buildStoredValuePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *commands = new QHBoxLayout;
    auto *recharge = formButton(QStringLiteral("充值"), QStringLiteral("sbt_CZ"));
    connect(recharge, &QPushButton::clicked, this, [this] {
        QString result;
        ::openBase(QStringLiteral("TFBaseVIPCZ"), result, 0, storedMemberKey());
        // Reloads after the recharge form closes, so a new recharge shows in the grid.
        loadHistory();
    });
    // The recharge button is disabled unless TFBaseVIPCZ is in the modal form table; the balance
    // query button below follows the same rule.
    recharge->setEnabled(hasModalForm(QStringLiteral("TFBaseVIPCZ")));
    auto *link = formButton(QStringLiteral("挂卡关联"), QStringLiteral("sbt_CardLink"));
    connect(link, &QPushButton::clicked, this, &TFBaseInfPosViP::sbt_CardLinkClick);
    auto *balance = new QGroupBox(QStringLiteral("余额查询"));
    auto *balanceLayout = new QHBoxLayout(balance);
    auto *find = formButton(QStringLiteral("查询"), QStringLiteral("sbt_FindMoney"));
    connect(find, &QPushButton::clicked, this, [this] {
        QString result;
        ::openBase(QStringLiteral("TFBaseVIPFind"), result, 0, storedMemberKey());
    });
    find->setEnabled(hasModalForm(QStringLiteral("TFBaseVIPFind")));
    balanceLayout->addWidget(find);
    commands->addWidget(recharge);
    commands->addWidget(link);
    commands->addStretch();
    commands->addWidget(balance);
    layout->addLayout(commands);

    auto *historyGroup = new QGroupBox(QStringLiteral("冲值消费历史"));
    auto *historyLayout = new QVBoxLayout(historyGroup);
    m_historyGrid = new DBGrid;
    m_historyGrid->setObjectName(QStringLiteral("db_Money"));
    m_historyGrid->setDataset(&m_history);
    historyLayout->addWidget(m_historyGrid);
    layout->addWidget(historyGroup, 1);
    return page;
}

QWidget *TFBaseInfPosViP::buildUpgradePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_upgradeGrid = new DBGrid;
    m_upgradeGrid->setObjectName(QStringLiteral("db_Upgrad"));
    m_upgradeGrid->setDataset(&m_upgrades);
    layout->addWidget(m_upgradeGrid);
    return page;
}

void TFBaseInfPosViP::OpenData()
{
    try {
        // openRecord must run before loadUpgrades, which reads the VIP of the current row.
        openRecord(QStringLiteral("SELECT * FROM P_VIP"));
        loadUpgrades();
    } catch (const DbError &e) {
        // A failed open only reports the error; the category list and the layout below are still
        // refreshed.
        showFieldError(this, userMessage(e));
    }
    loadCategories();
    applyKindLayout();
}

void TFBaseInfPosViP::QueryNewRecord()
{
    // The base creates the row first; the defaults below are then written into it.
    TFBaseInf::QueryNewRecord();
    m_query.setValue(u"VType", cardkind::Member);
    m_query.setValue(u"UseState", cardstate::InUse);
    // The discount rate starts at Money::Scale units.
    m_query.setValue(u"DisCountNum", QVariant::fromValue(Money::fromUnits(Money::Scale)));
    m_query.setValue(u"isRecord", 1);
    // The list's category node, when one is chosen.
    if (presetColumn().compare(u"VTID", Qt::CaseInsensitive) == 0 && !presetValue().isEmpty() && presetValue() != u"%")
        m_query.setValue(u"VTID", presetValue());
}

void TFBaseInfPosViP::loadCategories()
{
    FieldPanel::fillLookup(m_category, CategoryList);
}

void TFBaseInfPosViP::applyKindLayout()
{
    // With no open query or no current row, kind is empty. The discount row is then shown, since
    // empty is not the member kind. The uses group and the stored-value tab are hidden.
    const bool open = m_query.isOpen() && m_query.currentRow() >= 0;
    const QString kind = open ? m_query.value(u"VType").toString().trimmed() : QString();
    m_basic->formOf(nullptr)->setRowVisible(m_discount, kind != cardkind::Member);
    m_usesGroup->setVisible(kind == cardkind::LimitedUses);
    m_pages->setTabVisible(m_pages->indexOf(m_storedValuePage), kind == cardkind::StoredValue);
    // The history loads only for stored-value cards, and again each time this runs for one.
    if (kind == cardkind::StoredValue)
        loadHistory();
    // The card number edit becomes read-only once the row has an Aut_ID, that is, once the member
    // has been stored. A new row keeps it editable.
    if (QWidget *number = findChild<QWidget *>(QStringLiteral("dxDBEdit")))
        static_cast<QLineEdit *>(number)->setReadOnly(open && !m_query.value(u"Aut_ID").isNull());
    // Another member's upgrades when the record moved.
    if (open && m_query.value(u"VIP").toString() != m_upgradesOf)
        loadUpgrades();
}

void TFBaseInfPosViP::loadHistory()
{
    // With no current row the query runs with an empty number.
    const QString number = m_query.isOpen() && m_query.currentRow() >= 0 ? m_query.value(u"VIP").toString() : QString();
    try {
        m_history.open(QStringLiteral("SELECT * FROM P_VIPMoney WHERE VIP = ? ORDER BY Aut_ID DESC"), {number});
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // Both money columns use the host's amount format, so they show the same decimals as the rest
    // of the program.
    const QString amount = host().asDitFormat();
    m_historyGrid->setColumns({{QStringLiteral("MDate"), QStringLiteral("时间"), 130},
                               {QStringLiteral("F_Name"), QStringLiteral("分店"), 80},
                               {QStringLiteral("XFID"), QStringLiteral("消费单号"), 110},
                               {QStringLiteral("CZTT"), QStringLiteral("消费类别"), 70},
                               {QStringLiteral("CMoney"), QStringLiteral("金额"), 80, true, amount},
                               {QStringLiteral("YMoney"), QStringLiteral("剩余金额"), 80, true, amount},
                               {QStringLiteral("Operator"), QStringLiteral("操作员"), 60},
                               {QStringLiteral("M_ID"), QStringLiteral("单号"), 110},
                               {QStringLiteral("Remark"), QStringLiteral("备注"), 120}});
}

void TFBaseInfPosViP::loadUpgrades()
{
    // Set before the query runs, so even a failed open records which member was asked for and is
    // not retried on every layout pass.
    m_upgradesOf = m_query.isOpen() && m_query.currentRow() >= 0 ? m_query.value(u"VIP").toString() : QString();
    try {
        m_upgrades.open(QStringLiteral("SELECT * FROM P_VIPupgrad WHERE VIP = ? ORDER BY UpGradDate"), {m_upgradesOf});
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    // Two-level titles: the group above, the column below.
    m_upgradeGrid->setColumns({{QStringLiteral("UpGradDate"), QStringLiteral("升级时间"), 130},
                               {QStringLiteral("OldRecord"), QStringLiteral("当时积分"), 80},
                               {QStringLiteral("TType"), QStringLiteral("升级前\n类别"), 80},
                               {QStringLiteral("OlddisCount"), QStringLiteral("升级前\n折扣"), 70},
                               {QStringLiteral("NewTType"), QStringLiteral("升级后\n类别"), 80},
                               {QStringLiteral("NewdisCount"), QStringLiteral("升级后\n折扣"), 70},
                               {QStringLiteral("Remark"), QStringLiteral("备注"), 160}});
}

int TFBaseInfPosViP::storedMemberKey() const
{
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return 0;
    // A new row's Aut_ID is null, so toInt gives 0, the same value as with no row at all.
    return m_query.value(u"Aut_ID").toInt(); // null, so 0, until the member is saved
}

void TFBaseInfPosViP::sbt_CardLinkClick()
{
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return;
    const QString formClass = QStringLiteral("TFBaseVIPCard");
    if (host().checkRight(formClass, secondaryRightsRef()))
        return;
    // On the heap: this editor may go while the dialog waits.
    QPointer<TFBaseVIPCard> link = new TFBaseVIPCard(this);
    link->setRights(secondaryRights());
    link->setMemberNumber(m_query.value(u"VIP").toString());
    link->exec();
    delete link;
}

bool TFBaseInfPosViP::pm_SaveClick()
{
    if (!m_query.isOpen() || m_query.currentRow() < 0)
        return true;
    // Checked in this order; the first empty value stops the save with its own message. For
    // example, a VIP of only spaces trims to empty and gives the card-number message.
    const std::pair<const char *, const char *> required[] = {{"VIP", "卡号不能为空！！！"},
                                                              {"V_Name", "会员姓名不能为空！！！"},
                                                              {"CardNo", "证件号不能为空！！！"},
                                                              {"UseState", "使用状态不能为空！！！"}};
    for (const auto &[column, message] : required) {
        if (m_query.value(QString::fromLatin1(column)).toString().trimmed().isEmpty()) {
            showFieldError(this, QString::fromUtf8(message));
            return false;
        }
    }
    // Pending edits are posted first, so prepareForSave and the base save work on the posted
    // values.
    if (m_query.isEditing())
        m_query.post();
    MemberBook::prepareForSave(m_query);
    // Returning false above stops the save; returning true with no row lets the caller go on as if
    // nothing needed saving.
    return TFBaseInf::pm_SaveClick();
}

void TFBaseInfPosViP::sbt_ClearUsesClick()
{
    // This needs the Save right as well as a current row.
    if (!allowed(right::Save) || !m_query.isOpen() || m_query.currentRow() < 0)
        return;
    // This resets the used count to 0 and sets the card back to in use in the same post.
    m_query.setValue(u"UseTime", 0);
    m_query.setValue(u"UseState", cardstate::InUse);
    m_query.post();
}
