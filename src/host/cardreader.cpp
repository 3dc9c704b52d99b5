#include "cardreader.h"

namespace pk {

void SimulatedCardReader::present(const QString &text, const QString &password)
{
    m_present = true;
    m_text = text;
    m_password = password;
}

void SimulatedCardReader::remove()
{
    m_present = false;
    m_text.clear();
    m_password.clear();
}

QString SimulatedCardReader::read(const QString &password) const
{
    // A card presented without a password opens with any.
    if (!m_ready || !m_present || (!m_password.isEmpty() && password != m_password))
        return QString();
    return m_text;
}

bool SimulatedCardReader::initialise(const QString &oldPassword, const QString &newPassword)
{
    if (!m_ready || !m_present || oldPassword != m_password)
        return false;
    m_password = newPassword;
    m_text.clear();
    return true;
}

bool SimulatedCardReader::write(const QString &password, const QString &text)
{
    if (!m_ready || !m_present || password != m_password)
        return false;
    m_text = text;
    return true;
}

} // namespace pk
