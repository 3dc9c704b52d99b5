/*
 * Ties a card presented at the reader to a stored-value member who is found by number. The first
 * showEvent decides whether the init button shows, opens the card-centre session and shows its
 * mode, and looks up any number handed in by setMemberNumber. Find loads m_member through
 * MemberCards on the session's centre. Link has TFBaseVIPRK write the card and give back its
 * serial, refuses a serial that is already linked, asks before it replaces a member's existing
 * card, then links and shows the new serial. Closing closes the session.
 */
#include "Ubasevipcard.h"

#include "Ubasevipinitcard.h"
#include "Ubaseviprk.h"

#include "services/members/cardsettings.h"

#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pk;

TFBaseVIPCard::TFBaseVIPCard(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("储值卡关联会员账号"));
    resize(420, 200);
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("edt_VIP"));
    m_number->setToolTip(QStringLiteral("卡号"));
    QPushButton *find = formButton(QStringLiteral("查找"), QStringLiteral("sbt_Find"));
    connect(find, &QPushButton::clicked, this, &TFBaseVIPCard::sbt_FindClick);
    connect(m_number, &QLineEdit::returnPressed, this, &TFBaseVIPCard::sbt_FindClick);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(m_number, 1);
    numberRow->addWidget(find);
    m_name = new QLabel;
    m_name->setObjectName(QStringLiteral("lbl_Name"));
    m_serial = new QLabel;
    m_serial->setObjectName(QStringLiteral("lbl_CCIP"));
    m_mode = new QLabel;
    m_mode->setObjectName(QStringLiteral("lbl_Mode"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("卡号"), numberRow);
    form->addRow(QStringLiteral("姓名"), m_name);
    form->addRow(QStringLiteral("已关联卡"), m_serial);
    form->addRow(QStringLiteral("储值卡数据"), m_mode);

    QPushButton *link = formButton(QStringLiteral("读卡关联"), QStringLiteral("sbt_Link"));
    connect(link, &QPushButton::clicked, this, &TFBaseVIPCard::sbt_LinkClick);
    m_init = formButton(QStringLiteral("卡初始化"), QStringLiteral("sbt_Init"));
    // Hidden until showEvent has read the card settings.
    m_init->setVisible(false);
    connect(m_init, &QPushButton::clicked, this, &TFBaseVIPCard::sbt_InitClick);
    QPushButton *close = formButton(QStringLiteral("关闭"), QStringLiteral("sbt_Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(link);
    buttons->addWidget(m_init);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TFBaseVIPCard::setMemberNumber(const QString &number)
{
    m_givenNumber = number;
    m_number->setText(number);
}

void TFBaseVIPCard::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // The setup below runs only on the first show.
    if (m_started)
        return;
    m_started = true;
    HostServices &h = host();
    try {
        const CardSettings settings = CardSettings::read(h.DBCon());
        // The button shows only for IC cards when the host's checkIDCard also agrees. A read error
        // leaves it hidden.
        m_init->setVisible(settings.cardType == cardtype::IC && h.checkIDCard());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
    // If the session cannot open, the mode stays blank and a handed-in number is not looked up.
    if (!m_session.open(QStringLiteral("无法连接总部服务器，不可以关联卡！")))
        return;
    m_mode->setText(m_session.mode() == CardMode::Central ? QStringLiteral("卡中心") : QStringLiteral("本店"));
    if (!m_givenNumber.isEmpty())
        sbt_FindClick();
}

void TFBaseVIPCard::sbt_FindClick()
{
    // Cleared first, so that a failed or empty lookup leaves no earlier member behind. Link then
    // does nothing.
    m_member.reset();
    try {
        m_member = MemberCards(host().DBCon(), m_session.centre()).findStoredValue(m_number->text().trimmed());
    } catch (const DbError &e) {
        showMember();
        showFieldError(this, userMessage(e));
        return;
    }
    showMember();
    if (!m_member)
        showFieldError(this, QStringLiteral("此储值卡没有找到，请检查！"), m_number);
}

void TFBaseVIPCard::showMember()
{
    m_name->setText(m_member ? m_member->name : QString());
    m_serial->setText(m_member ? m_member->serial : QString());
}

void TFBaseVIPCard::sbt_LinkClick()
{
    if (!m_member)
        return;
    // A chip card is given the card number and the time as its serial.
    const std::optional<QString> serial = TFBaseVIPRK::writeCard(m_member->number, this);
    // No serial, or an empty one, means that nothing was written, so nothing is linked.
    if (!serial || serial->isEmpty())
        return;
    HostServices &h = host();
    MemberCards cards(h.DBCon(), m_session.centre());
    bool linked = false;
    try {
        // The serial is checked before the member's own card: a card held by anyone is refused
        // outright, while replacing this member's card only needs a yes.
        if (cards.isCardLinked(*serial)) {
            h.showMessage(QStringLiteral("此卡已经关联使用，不可以再次关联！"), QStringLiteral("提示"), MessageIcon::Information, this);
            return;
        }
        if (!m_member->serial.isEmpty()
            && !h.askYesNo(QStringLiteral("此会员已经关联卡，是否重新再次关联?"), QStringLiteral("询问"), MessageIcon::Question, this))
            return;
        linked = cards.link(m_member->number, *serial, h.branchNumber());
    } catch (const DbError &) {
        // A database error counts as a refused link and gets the same message.
        linked = false;
    }
    if (!linked) {
        showFieldError(this, QStringLiteral("关联卡保存失败！"));
        return;
    }
    // The shown member is updated here, so a second link in the same session asks before replacing
    // this card.
    m_member->serial = *serial;
    showMember();
    h.showMessage(QStringLiteral("关联成功!"), QStringLiteral("提示"), MessageIcon::Information, this);
}

void TFBaseVIPCard::sbt_InitClick()
{
    // On the heap: this form may go while the dialog waits.
    QPointer<TFBaseVIPInitCard> init = new TFBaseVIPInitCard(this);
    init->setRights(rights());
    init->exec();
    // The QPointer is null if the dialog was destroyed while exec ran, and deleting null does
    // nothing.
    delete init;
}

bool TFBaseVIPCard::closingSteps()
{
    // Each form opens its own session on first show and ends it here.
    m_session.close();
    return true;
}
