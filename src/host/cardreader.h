#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

namespace pk {

// The card readers of a machine without real ones. The card itself is the simulated card of
// the device stand-ins (devices/simulatedcard.h), a file that the chip-card library reads
// too: a card presented here is in every reader.
//
// - The IC-card reader behind the host's card services: the card holds its text behind a
//   password.
// - The magnetic-stripe reader: it types like a keyboard, the card text and then Enter,
//   into the widget that waits for a swipe (one marked with MagneticSwipeInput).
class SimulatedCardReader
{
public:
    // The dynamic property (true) of the widget that waits for a magnetic card.
    static constexpr char MagneticSwipeInput[] = "magneticSwipeInput";

    bool isReady() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

    void present(const QString &text, const QString &password = QString());
    void remove();
    bool hasCard() const;

    // The card's text, or empty without a card or with a wrong password.
    QString read(const QString &password) const;
    bool initialise(const QString &oldPassword, const QString &newPassword);
    bool write(const QString &password, const QString &text);

    // Swipes the presented card through every widget that waits for one and has not had
    // it yet; false when there was none (or no card).
    bool swipeIfWaiting();

private:
    bool m_ready = true;
    QList<QPointer<QWidget>> m_swiped;
};

} // namespace pk
