/*
 * Drives the simulated card for both readers. The IC-card calls read and change the card's serial
 * area through SimulatedCard, only while the reader is ready and the password fits, and then save
 * the card back. The magnetic-stripe side takes the same area and types it into marked widgets as
 * key events. m_swiped lists the widgets that already got the current card, and present empties it
 * so that a newly presented card reaches them again.
 */
#include "cardreader.h"

#include "devices/simulatedcard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace pk {

using devices::SimulatedCard;

namespace {

// A card with a password needs it; one without takes only the empty password.
bool passwordFits(const SimulatedCard &card, const QString &password)
{
    // A card without a password refuses any non-empty password here; for example, "x" fails.
    return card.hasPassword() ? card.opensWith(password) : password.isEmpty();
}

void sendKey(QWidget *target, int key, const QString &text)
{
    // sendEvent delivers each event synchronously, so the events on the stack outlive their
    // delivery.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

void SimulatedCardReader::present(const QString &text, const QString &password)
{
    SimulatedCard::present(text, password);
    m_swiped.clear();
}

void SimulatedCardReader::remove()
{
    SimulatedCard::remove();
}

bool SimulatedCardReader::hasCard() const
{
    return SimulatedCard::inserted().has_value();
}

QString SimulatedCardReader::read(const QString &password) const
{
    const std::optional<SimulatedCard> card = SimulatedCard::inserted();
    // A card presented without a password opens with any.
    if (!m_ready || !card || !card->opensWith(password))
        return QString();
    return card->area(SimulatedCard::SerialOffset, SimulatedCard::SerialLength);
}

bool SimulatedCardReader::initialise(const QString &oldPassword, const QString &newPassword)
{
    std::optional<SimulatedCard> card = SimulatedCard::inserted();
    // The old password is checked first, then the new one is set and the serial area is emptied;
    // the result is whether save succeeded.
    if (!m_ready || !card || !passwordFits(*card, oldPassword))
        return false;
    card->setPassword(newPassword);
    card->setArea(SimulatedCard::SerialOffset, SimulatedCard::SerialLength, QString());
    return card->save();
}

bool SimulatedCardReader::write(const QString &password, const QString &text)
{
    std::optional<SimulatedCard> card = SimulatedCard::inserted();
    if (!m_ready || !card || !passwordFits(*card, password))
        return false;
    card->setArea(SimulatedCard::SerialOffset, SimulatedCard::SerialLength, text);
    return card->save();
}

bool SimulatedCardReader::swipeIfWaiting()
{
    const std::optional<SimulatedCard> card = SimulatedCard::inserted();
    if (!card)
        return false;
    const QString text = card->area(SimulatedCard::SerialOffset, SimulatedCard::SerialLength);
    bool swiped = false;
    // A widget qualifies when it is visible, enabled, has the property set to true and is not in
    // m_swiped. Each qualifying widget gets the card once per presentation; a hidden widget is
    // skipped now and may get the card on a later call.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (!widget->isVisible() || !widget->isEnabled() || !widget->property(MagneticSwipeInput).toBool()
            || m_swiped.contains(widget))
            continue;
        m_swiped << widget;
        for (const QChar character : text)
            sendKey(widget, 0, QString(character));
        sendKey(widget, Qt::Key_Return, QStringLiteral("\r"));
        swiped = true;
    }
    return swiped;
}

} // namespace pk
