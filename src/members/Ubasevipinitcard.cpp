/*
 * Prepares an IC card for the card password kept in the card settings and writes the moment of
 * initialisation onto it as its serial. The constructor builds the two password boxes. The first
 * showEvent reads the settings once and puts the deciphered password, masked and read-only, into
 * the new-password box. sbt_OkClick then checks that a password was deciphered, initialises the
 * card from the old password to the new one, and writes the serial, stopping at the first step
 * that fails.
 */
#include "Ubasevipinitcard.h"

#include "services/members/cardsettings.h"

#include "framework/fieldpanel.h"
#include "host/hostservices.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace pk;

TFBaseVIPInitCard::TFBaseVIPInitCard(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("卡初始化"));
    resize(360, 140);
    m_oldPassword = new QLineEdit;
    m_oldPassword->setObjectName(QStringLiteral("edt_OldPWD"));
    m_oldPassword->setEchoMode(QLineEdit::Password);
    m_oldPassword->setToolTip(QStringLiteral("新卡默认是空"));
    m_oldPassword->setPlaceholderText(QStringLiteral("新卡默认是空"));
    m_newPassword = new QLineEdit;
    m_newPassword->setObjectName(QStringLiteral("edt_NewPWD"));
    m_newPassword->setEchoMode(QLineEdit::Password);
    // The new password comes only from the settings, never from the user, so the box can't be
    // edited.
    m_newPassword->setReadOnly(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原密码"), m_oldPassword);
    form->addRow(QStringLiteral("新密码"), m_newPassword);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(confirmButtons(this, [this] { sbt_OkClick(); }));
}

void TFBaseVIPInitCard::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    // showEvent runs each time the window is shown, but the settings are read only the first time.
    if (m_started)
        return;
    m_started = true;
    try {
        // An empty optional means the stored password could not be deciphered; the box is then
        // left empty and m_passwordKnown stays false.
        const std::optional<QString> password = plainPassword(CardSettings::read(host().DBCon()).storedCardPassword);
        m_passwordKnown = password.has_value();
        m_newPassword->setText(password.value_or(QString()));
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
    }
}

void TFBaseVIPInitCard::sbt_OkClick()
{
    HostServices &h = host();
    // A card must never be given a password other than the settings' own.
    if (!m_passwordKnown) {
        showFieldError(this, QStringLiteral("加密函数出错，不可以保存！"));
        return;
    }
    if (!h.initIDCard(m_oldPassword->text(), m_newPassword->text())) {
        showFieldError(this, QStringLiteral("初始卡操作出错，请检查，是否旧密码或卡有问题！"), m_oldPassword);
        return;
    }
    // The time of initialisation becomes the card's serial.
    if (!h.writeIDCard(m_newPassword->text(), h.now().toString(QStringLiteral("yyyyMMddHHmmss")))) {
        showFieldError(this, QStringLiteral("初始卡写入出错！"));
        return;
    }
    h.showMessage(QStringLiteral("初始卡完成！"), QStringLiteral("提示"), MessageIcon::Information, this);
    close();
}
