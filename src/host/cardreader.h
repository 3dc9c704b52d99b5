#pragma once

#include <QString>

namespace pk {

// The IC-card reader behind the host's card services: a card holds one text behind a
// password. With no physical reader attached, a card is "presented" by the program
// (a menu of the host, or a test script).
class SimulatedCardReader
{
public:
    bool isReady() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

    void present(const QString &text, const QString &password = QString());
    void remove();
    bool hasCard() const { return m_present; }

    // The card's text, or empty without a card or with a wrong password.
    QString read(const QString &password) const;
    bool initialise(const QString &oldPassword, const QString &newPassword);
    bool write(const QString &password, const QString &text);

private:
    bool m_ready = true;
    bool m_present = false;
    QString m_text;
    QString m_password;
};

} // namespace pk
