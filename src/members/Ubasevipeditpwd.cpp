/*
 * A dialog that changes a member's card password. The card number, which a caller may fill in
 * first, goes with the old, new and repeated passwords to MemberCards::changePassword, using the
 * card centre session opened at the first show. Each refused outcome maps to its own message and
 * keeps the dialog open. Success reports and closes, and closing always shuts the session.
 */
#include "Ubasevipeditpwd.h"

#include "services/members/membercards.h"

#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace pk;

namespace {

QLineEdit *passwordEdit(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// Gives one message per refused outcome. Changed yields an empty string, but the caller only asks
// about outcomes other than Changed.
QString refusalOf(MemberCards::PasswordChange change)
{
    using Change = MemberCards::PasswordChange;
    switch (change) {
    case Change::NoMember: return QStringLiteral("会员没有找到，请检查！");
    case Change::NoCipher: return QStringLiteral("加密函数出错，不可以保存！");
    case Change::WrongOldPassword: return QStringLiteral("旧口令,不正确！");
    case Change::NoPassword: return QStringLiteral("请输入口令！");
    case Change::Mismatch: return QStringLiteral("新口令前后不一致！");
    case Change::CentreRefused: return QStringLiteral("密码保存失败！");
    case Change::Changed: break;
    }
    return {};
}

} // namespace

TFBaseVIPEditPWD::TFBaseVIPEditPWD(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("修改口令(口令默认是空值)"));
    resize(380, 200);
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("edt_VIP"));
    m_old = passwordEdit(QStringLiteral("edt_OldPWD"));
    m_new = passwordEdit(QStringLiteral("edt_NewPWD"));
    m_confirmation = passwordEdit(QStringLiteral("edt_NewPWD2"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号"), m_number);
    form->addRow(QStringLiteral("旧 口 令"), m_old);
    form->addRow(QStringLiteral("新 口 令"), m_new);
    form->addRow(QStringLiteral("确认口令"), m_confirmation);
    // Enter moves on through the passwords and confirms on the last.
    connect(m_old, &QLineEdit::returnPressed, m_new, qOverload<>(&QWidget::setFocus));
    connect(m_new, &QLineEdit::returnPressed, m_confirmation, qOverload<>(&QWidget::setFocus));
    connect(m_confirmation, &QLineEdit::returnPressed, this, &TFBaseVIPEditPWD::sbt_OkClick);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // The accepting button runs the same check as Enter in the confirmation field.
    layout->addLayout(confirmButtons(this, [this] { sbt_OkClick(); }));
}

void TFBaseVIPEditPWD::setMemberNumber(const QString &number)
{
    m_number->setText(number);
}

void TFBaseVIPEditPWD::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // The session opens once, on the first show, and is given the message for a failed connection.
    if (m_started)
        return;
    m_started = true;
    m_session.open(QStringLiteral("无法连接总部服务器，不可以修改口令！"));
}

void TFBaseVIPEditPWD::sbt_OkClick()
{
    HostServices &h = host();
    MemberCards::PasswordChange change;
    try {
        // Only the number is trimmed; passwords go as typed, so spaces count.
        change = MemberCards(h.DBCon(), m_session.centre())
                     .changePassword(m_number->text().trimmed(), m_old->text(), m_new->text(), m_confirmation->text());
    } catch (const DbError &) {
        // A database error gets one general message, whatever step raised it.
        showFieldError(this, QStringLiteral("保存口令出错！"));
        return;
    }
    if (change != MemberCards::PasswordChange::Changed) {
        showFieldError(this, refusalOf(change));
        return;
    }
    h.showMessage(QStringLiteral("修改口令成功！"), QStringLiteral("提示"), MessageIcon::Information, this);
    close();
}

bool TFBaseVIPEditPWD::closingSteps()
{
    m_session.close();
    // Always returns true, so closing is never held up here.
    return true;
}
