#pragma once

#include <QString>

#include <optional>

namespace pk {

class Database;
class Dataset;

// The card devices of CarType.
namespace cardtype {
inline const QString Magnetic = QStringLiteral("磁卡"); // read as keyboard input: the card text, then Enter
inline const QString IC = QStringLiteral("IC卡");       // read through the host's IC-card services
inline const QString Varden = QStringLiteral("Varden"); // a chip card on the hzcar reader
} // namespace cardtype

// Which stores share stored-value cards (UseState).
namespace cardsharing {
inline const QString AllStores = QStringLiteral("各店通用");
inline const QString OwnStores = QStringLiteral("自营店可用");
} // namespace cardsharing

// The card settings (the one row of P_VIPSet) as the card forms use them. The passwords stay
// in their stored form; plainPassword() turns one back where it is needed.
struct CardSettings
{
    QString cardType = cardtype::Magnetic; // CarType
    int readerPort = 0;                    // CarPort: 0 to 5 for COM1 to COM6
    int chipType = 0;                      // CarT: 0 to 11
    QString storedCardPassword;            // CardPWD: the IC cards' password
    bool vardenMemberCards = false;        // VIPVardenCard
    bool cardsNotShared = false;           // isFDSelf: each store works on its own data
    QString sharing = cardsharing::AllStores; // UseState
    bool cardForRecharge = false;          // isCZCard
    bool cardForEnquiry = false;           // isFindCard
    bool passwordToPay = false;            // isUMIMa: paying by stored value asks for the card's password
    bool printReceipt = false;             // isPrint
    // The card-centre account: DServer, DUser, DPwd, DPort.
    QString centreServer;
    QString centreUser;
    QString storedCentrePassword;
    int centrePort = 5432;

    // The settings row; the defaults above when the table has none. Throws DbError.
    static CardSettings read(Database &db);
};

// The password in its stored form turned back through the password library; an empty stored
// form is the empty password. Nothing when the library cannot turn it back.
std::optional<QString> plainPassword(const QString &stored);

// Keeps the settings row. Passwords reach the table only in the stored form of the password
// library, enciphered with the installation key.
class CardSettingsBook
{
public:
    explicit CardSettingsBook(Database &db) : m_db(db) {}

    // Opens the settings row into `settings` (updating P_VIPSet), starting one when the
    // table has none. Throws DbError.
    void open(Dataset &settings);

    // Passwords typed anew; a password left out keeps the stored one, an empty one clears it.
    struct NewPasswords
    {
        std::optional<QString> centre; // DPwd
        std::optional<QString> card;   // CardPWD
    };
    enum class Outcome { Saved, PasswordNotEnciphered };
    // Writes the row being edited with the new passwords in their stored form, in one
    // transaction. A password the library cannot encipher stops the save before anything is
    // written. Throws DbError when the database refuses.
    Outcome save(Dataset &settings, const NewPasswords &passwords);

private:
    Database &m_db;
};

} // namespace pk
