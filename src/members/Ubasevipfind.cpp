/*
 * Shows one stored-value card, read from the reader or found by number, with the bonus rules and
 * the card's money movements. The first show reads the card settings, which hide number search
 * when a card must be read, and loads the bonus rules. It then opens the card centre session and
 * only after that creates the ledger dataset. Without that dataset m_ledger stays empty, and find,
 * query and export do nothing. A found card is kept in m_card: showCard renders it, and the
 * password and query commands work from it. Whenever no card is held, showCard also closes the
 * ledger.
 */
#include "Ubasevipfind.h"

#include "Ubaseviprk.h"
#include "Ubasevipeditpwd.h"

#include "core/numberformat.h"
#include "framework/commandbar.h"
#include "framework/dbgrid.h"
#include "framework/fieldpanel.h"
#include "framework/gridexport.h"
#include "host/hostservices.h"
#include "services/members/cardsettings.h"

#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace pk;

namespace {

const QString MoneyMask = QStringLiteral("#,##0.00");
const QString PointsMask = QStringLiteral("#,##0.##");

// A read-only field named after its member column, so showCard can fill it by column through
// m_cardFields.
QLineEdit *shownField(const QString &column)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("lbl_") + column);
    edit->setReadOnly(true);
    return edit;
}

// How a column of the member row reads on the card page.
enum class Kind { Text, Date, Amount, Points };

struct CardField
{
    const char *column;
    const char *caption;
    Kind kind;
};

const CardField MemberFields[] = {
    {"V_Name", "姓名", Kind::Text},         {"UseState", "状态", Kind::Text},
    {"CardNo", "证件号", Kind::Text},       {"BirthDay", "生日", Kind::Date},
    {"V_Mobil", "手机", Kind::Text},        {"V_tel", "电话", Kind::Text},
    {"BeginDate", "发卡日期", Kind::Date},  {"EndDate", "到期日期", Kind::Date},
    {"TotalMoney", "消费总金额", Kind::Amount}, {"Record", "消费总积分", Kind::Points},
    {"UseRecord", "已使用积分", Kind::Points},  {"noUseRecord", "剩余积分", Kind::Points},
};

// A null value shows blank whatever the kind. A non-null money or points value that Money cannot
// read is formatted as Money() through the mask rather than shown blank.
QString shown(const QVariant &value, Kind kind)
{
    if (value.isNull())
        return QString();
    switch (kind) {
    case Kind::Date: return value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    case Kind::Amount: return formatNumber(MoneyMask, Money::fromVariant(value).value_or(Money()));
    case Kind::Points: return formatNumber(PointsMask, Money::fromVariant(value).value_or(Money()));
    case Kind::Text: break;
    }
    return value.toString().trimmed();
}

} // namespace

// m_bonusRules is bound to the database connection here; its rows are loaded on the first show.
TFBaseVIPFind::TFBaseVIPFind(QWidget *parent)
    : TFBaseCom(parent)
    , m_bonusRules(host().DBCon())
{
    setWindowTitle(QStringLiteral("储值卡查询"));
    resize(780, 500);

    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(cardPage(), QStringLiteral("【读卡信息】"));
    m_pages->addTab(bonusPage(), QStringLiteral("【充值优惠策略】"));
    m_pages->addTab(ledgerPage(), QStringLiteral("【充值消费】"));

    auto *layout = new QVBoxLayout(this);
    CommandBar commands = CommandBar::atTop(this, layout);
    // The command bar's export runs sbt_ExportClick.
    addOutputCommands(commands, {.exportRows = [this] { sbt_ExportClick(); }, .exportCaption = QStringLiteral("导出EXCEL")});
    layout->addWidget(m_pages, 1);
}

QWidget *TFBaseVIPFind::cardPage()
{
    auto *page = new QWidget;
    auto *top = new QHBoxLayout;
    // Card number and type sit above the find row. They are not in MemberFields, so showCard shows
    // them as text.
    for (const auto &[column, caption] : {std::pair{"VIP", "卡号"}, std::pair{"VType", "类型"}}) {
        QLineEdit *edit = shownField(QString::fromLatin1(column));
        m_cardFields.insert(QString::fromLatin1(column), edit);
        top->addWidget(new QLabel(QString::fromUtf8(caption)));
        top->addWidget(edit, 1);
    }

    auto *readCard = formButton(QStringLiteral("读卡"), QStringLiteral("sbt_ReadCard"));
    connect(readCard, &QPushButton::clicked, this, &TFBaseVIPFind::sbt_ReadCardClick);
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("edt_FindVIP"));
    connect(m_number, &QLineEdit::returnPressed, this, &TFBaseVIPFind::sbt_FindClick);
    m_find = formButton(QStringLiteral("查找"), QStringLiteral("sbt_Find"));
    connect(m_find, &QPushButton::clicked, this, &TFBaseVIPFind::sbt_FindClick);
    m_editPassword = formButton(QStringLiteral("修改卡密码"), QStringLiteral("sbt_EditPWD"));
    // Hidden until showCard holds a card and the settings ask for a password to pay.
    m_editPassword->hide();
    connect(m_editPassword, &QPushButton::clicked, this, &TFBaseVIPFind::sbt_EditPWDClick);
    auto *commands = new QHBoxLayout;
    commands->addWidget(readCard);
    commands->addWidget(m_number, 1);
    commands->addWidget(m_find);
    commands->addStretch(1);
    commands->addWidget(m_editPassword);

    auto *member = new QGroupBox(QStringLiteral("会员卡信息"));
    auto *fields = new QGridLayout(member);
    // Fields run two per row: field i goes to row i / 2, with its label in column (i % 2) * 2 and
    // its edit just right of it. For V_tel, i = 5, that is row 2, columns 2 and 3.
    for (int i = 0; i < int(std::size(MemberFields)); ++i) {
        const CardField &field = MemberFields[i];
        QLineEdit *edit = shownField(QString::fromLatin1(field.column));
        if (field.kind == Kind::Amount || field.kind == Kind::Points)
            edit->setAlignment(Qt::AlignRight);
        m_cardFields.insert(QString::fromLatin1(field.column), edit);
        fields->addWidget(new QLabel(QString::fromUtf8(field.caption)), i / 2, (i % 2) * 2);
        fields->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    }
    // With 12 fields, rows 0 to 5 are used; the stretch on row 6 keeps them packed at the top.
    fields->setRowStretch(int(std::size(MemberFields)) / 2, 1);

    auto *balanceBox = new QGroupBox(QStringLiteral("卡内余额"));
    m_balance = new QLabel;
    m_balance->setObjectName(QStringLiteral("lbl_YMoney"));
    m_balance->setAlignment(Qt::AlignCenter);
    QFont big = m_balance->font();
    // The balance is drawn bold at twice the label's point size.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    m_balance->setFont(big);
    m_balance->setMinimumWidth(180);
    auto *balanceLayout = new QVBoxLayout(balanceBox);
    balanceLayout->addWidget(m_balance);

    auto *middle = new QHBoxLayout;
    middle->addWidget(member, 3);
    middle->addWidget(balanceBox, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(commands);
    layout->addLayout(middle, 1);
    return page;
}

QWidget *TFBaseVIPFind::bonusPage()
{
    auto *page = new QWidget;
    m_bonusGrid = new DBGrid;
    m_bonusGrid->setObjectName(QStringLiteral("db_CL"));
    m_bonusGrid->setDataset(&m_bonusRules);
    m_bonusGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_bonusGrid->setColumns({{QStringLiteral("CLName"), QStringLiteral("标题"), 160},
                             {QStringLiteral("CMoney"), QStringLiteral("充值金额"), 100, true, MoneyMask},
                             {QStringLiteral("SMoney"), QStringLiteral("赠送金额"), 100, true, MoneyMask},
                             {QStringLiteral("Remark"), QStringLiteral("备注"), 240}});
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_bonusGrid);
    return page;
}

QWidget *TFBaseVIPFind::ledgerPage()
{
    auto *page = new QWidget;
    const QDate today = host().now().date();
    // The range starts on the first day of the current month and ends today, both taken from
    // host().now().
    m_from = new QDateEdit(QDate(today.year(), today.month(), 1));
    m_from->setObjectName(QStringLiteral("edt_Begin"));
    m_to = new QDateEdit(today);
    m_to->setObjectName(QStringLiteral("edt_End"));
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *query = formButton(QStringLiteral("查询"), QStringLiteral("sbt_Query"));
    connect(query, &QPushButton::clicked, this, &TFBaseVIPFind::sbt_QueryClick);
    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("时间范围")));
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("至")));
    range->addWidget(m_to);
    range->addWidget(query);
    range->addStretch(1);

    // The grid takes its rows once the form knows where the cards are (on show).
    m_ledgerGrid = new DBGrid;
    m_ledgerGrid->setObjectName(QStringLiteral("db_Money"));
    m_ledgerGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *note = new QLabel(QStringLiteral("注意：如果分店数据没有跟总店同步，可能明细内容跟储值卡余额不对应"));
    note->setObjectName(QStringLiteral("lbl_Note"));
    note->setStyleSheet(QStringLiteral("color: #b00000;"));

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(range);
    layout->addWidget(m_ledgerGrid, 1);
    layout->addWidget(note);
    return page;
}

void TFBaseVIPFind::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    HostServices &h = host();
    try {
        const CardSettings settings = CardSettings::read(h.DBCon());
        // When a card is required for enquiry, typed search is hidden; a settings read error
        // leaves it shown.
        m_number->setVisible(!settings.cardForEnquiry);
        m_find->setVisible(!settings.cardForEnquiry);
        m_passwordToPay = settings.passwordToPay;
        CardEnquiry(h.DBCon()).openBonusRules(m_bonusRules);
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    // Looks are applied to both grids before the session opens, so they hold even if it fails.
    for (DBGrid *grid : {m_bonusGrid, m_ledgerGrid})
        grid->applyLooks(h.accOption());
    // Without a session the form stays open, but m_ledger stays empty and the member named by the
    // caller is not looked up.
    if (!m_session.open(QStringLiteral("无法连接总部服务器，不可以查询充值卡！")))
        return;
    try {
        // The ledger dataset exists only once the session is open; the commands test it as the
        // sign that cards can be reached.
        m_ledger = CardEnquiry(h.DBCon(), m_session.centre()).emptyLedger();
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        return;
    }
    m_ledgerGrid->setDataset(m_ledger.get());
    m_ledgerGrid->setColumns({{QStringLiteral("F_Name"), QStringLiteral("分店"), 80},
                              {QStringLiteral("CZTT"), QStringLiteral("消费类别"), 80},
                              {QStringLiteral("MDate"), QStringLiteral("时间"), 130},
                              {QStringLiteral("CMoney"), QStringLiteral("金额"), 80, true, MoneyMask, FooterKind::Sum},
                              {QStringLiteral("YMoney"), QStringLiteral("剩余金额"), 80, true, MoneyMask},
                              {QStringLiteral("XFID"), QStringLiteral("消费单号"), 110},
                              {QStringLiteral("Operator"), QStringLiteral("操作员"), 70},
                              {QStringLiteral("M_ID"), QStringLiteral("单号"), 120},
                              {QStringLiteral("Remark"), QStringLiteral("备注"), 120}});
    // Applied again now that the ledger grid has its columns.
    m_ledgerGrid->applyLooks(h.accOption());
    // A member named by the caller is found as a typed number would be.
    if (m_memberKey > 0 && m_number->isVisible()) {
        try {
            m_number->setText(CardEnquiry(h.DBCon()).numberOfMember(m_memberKey));
        } catch (const DbError &e) {
            showFieldError(this, userMessage(e));
            return;
        }
        // An empty number from the lookup means no search and no message.
        if (!m_number->text().isEmpty())
            sbt_FindClick();
    }
}

void TFBaseVIPFind::sbt_ReadCardClick()
{
    // A missing or empty serial starts no search.
    const std::optional<QString> serial = TFBaseVIPRK::readCard(this);
    if (serial && !serial->isEmpty())
        findCard(CardEnquiry::By::Serial, *serial);
}

void TFBaseVIPFind::sbt_FindClick()
{
    const QString number = m_number->text().trimmed();
    // Empty text is ignored rather than searched.
    if (!number.isEmpty())
        findCard(CardEnquiry::By::Number, number);
}

void TFBaseVIPFind::findCard(CardEnquiry::By by, const QString &key)
{
    if (!m_ledger)
        return; // no connection to where the cards are
    CardEnquiry enquiry(host().DBCon(), m_session.centre());
    try {
        // The ledger opens for the card's VIP number with no day range, unlike in sbt_QueryClick.
        m_card = enquiry.findCard(by, key);
        if (m_card)
            enquiry.openLedger(*m_ledger, m_card->value(u"VIP").toString());
    } catch (const DbError &e) {
        // On a database error the previous card is dropped and the page cleared before the
        // message, so the page never keeps showing an older card.
        m_card.reset();
        showCard();
        showFieldError(this, userMessage(e));
        return;
    }
    showCard();
    // Focus goes to the number field only while typed search is shown.
    if (!m_card)
        showFieldError(this, QStringLiteral("此储值卡没有找到，请检查！"), m_number->isVisible() ? m_number : nullptr);
}

void TFBaseVIPFind::showCard()
{
    // Without a card every column reads as null, which shown() turns into blank text.
    auto value = [this](const QString &column) { return m_card ? m_card->value(column) : QVariant(); };
    for (auto it = m_cardFields.cbegin(); it != m_cardFields.cend(); ++it) {
        Kind kind = Kind::Text;
        // The kind is looked up linearly. Columns not in MemberFields, here VIP and VType, stay
        // Text.
        for (const CardField &field : MemberFields) {
            if (it.key() == QLatin1String(field.column))
                kind = field.kind;
        }
        it.value()->setText(shown(value(it.key()), kind));
    }
    // The balance comes from the card's YMoney column, and is blank rather than zero with no card.
    m_balance->setText(m_card ? formatNumber(MoneyMask, Money::fromVariant(value(QStringLiteral("YMoney"))).value_or(Money())) : QString());
    m_editPassword->setVisible(m_card && m_passwordToPay);
    // With no card the ledger is closed, so the grid does not keep the previous card's movements.
    if (!m_card && m_ledger)
        m_ledger->close();
}

void TFBaseVIPFind::sbt_EditPWDClick()
{
    if (!m_card)
        return;
    const QString formClass = QStringLiteral("TFBaseVIPEditPWD");
    // A true result from checkRight ends here without opening the dialog.
    if (host().checkRight(formClass, secondaryRightsRef()))
        return;
    // On the heap: this form may go while the dialog waits.
    QPointer<TFBaseVIPEditPWD> password = new TFBaseVIPEditPWD(this);
    // The dialog works under this form's secondary rights and starts on the current card's VIP
    // number.
    password->setRights(secondaryRights());
    password->setMemberNumber(m_card->value(u"VIP").toString());
    password->exec();
    // exec blocks until the dialog closes. If the dialog was destroyed meanwhile, the QPointer is
    // null and this delete does nothing.
    delete password;
}

void TFBaseVIPFind::sbt_QueryClick()
{
    // Needs both a card and a ledger; otherwise nothing happens.
    if (!m_card || !m_ledger)
        return;
    try {
        // Re-opens the same ledger for the current card, limited to the chosen days as picked.
        CardEnquiry(host().DBCon(), m_session.centre())
            .openLedger(*m_ledger, m_card->value(u"VIP").toString(), CardEnquiry::Days{m_from->date(), m_to->date()});
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseVIPFind::sbt_ExportClick()
{
    // Export works only once the ledger exists, and covers whatever rows the grid shows.
    if (!m_ledger)
        return;
    exportGrid(this, m_ledgerGrid);
}
