#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace pk::devices {

// The card in the simulated readers. With no reader attached to the machine, a card is a
// small file: $PK_CARD_FILE, or "card.json" in the installation's folder. The file exists
// while a card is presented, so the host's IC-card services, the chip-card library and a
// person trying the program (who may write the file by hand) all see the same card:
//
//   {"chip": 9, "areas": {"30": "serial text"}, "password": "<salt>$<hash>"}
//
// A chip card's memory is a set of areas, each written and read whole at its offset (the
// card serial at 30, a member number at 80). An IC card holds its text in the serial area
// behind a password; a card without one opens with any password. The password is kept only
// as a salted hash.
class SimulatedCard
{
public:
    static constexpr int SerialOffset = 30;
    static constexpr int SerialLength = 50;
    // The chip type of a presented card unless said otherwise: 9, "SLE4442卡".
    static constexpr int DefaultChipType = 9;

    static QString path();

    // Puts a card holding `text` in its serial area into the readers; false when the file
    // cannot be written.
    static bool present(const QString &text, const QString &password = QString(), int chipType = DefaultChipType);
    static void remove();
    // The card in the readers, if any.
    static std::optional<SimulatedCard> inserted();

    int chipType() const { return m_chipType; }
    // The text of the area at `offset`, at most `length` characters; empty when never written.
    QString area(int offset, int length) const;
    void setArea(int offset, int length, const QString &text);
    bool hasPassword() const { return !m_passwordHash.isEmpty(); }
    // True for the card's password, and for any password when it has none.
    bool opensWith(const QString &password) const;
    void setPassword(const QString &password);
    // Writes the card back into the reader; false when it cannot.
    bool save() const;

private:
    int m_chipType = DefaultChipType;
    QMap<int, QString> m_areas;
    QString m_passwordHash;
};

} // namespace pk::devices
