#pragma once

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

namespace pk {

class CardCentre;
class Database;
class Dataset;

// The enquiry of one stored-value card: its member row and its ledger, read where stored
// value is kept (the store's own database, or the card centre in central mode), and the
// store's own recharge bonus rules. Reads only.
class CardEnquiry
{
public:
    explicit CardEnquiry(Database &local, CardCentre *centre = nullptr) : m_db(local), m_centre(centre) {}

    enum class By {
        Serial, // CCIP: the card read in the swipe dialog
        Number, // VIP: the number typed
    };
    // The member row (every column of P_VIP) of the stored-value card ("储值卡") with that
    // serial or number; null when there is none. Throws DbError.
    std::unique_ptr<Dataset> findCard(By by, const QString &key);

    // A ledger on the connection where the cards are, open with no rows: the set that
    // openLedger() fills. Throws DbError.
    std::unique_ptr<Dataset> emptyLedger();

    // The days of a ledger enquiry, both included.
    struct Days
    {
        QDate from;
        QDate to;
    };
    // Opens into `ledger` (made by emptyLedger()) the card's ledger rows, newest first; with
    // `days`, only the rows of those days. Throws DbError.
    void openLedger(Dataset &ledger, const QString &number, const std::optional<Days> &days = std::nullopt);

    // The card number (VIP) of a member of the store's own register by its Aut_ID; empty
    // when there is none. Throws DbError.
    QString numberOfMember(int key);

    // Opens the store's recharge bonus rules, in the order they were entered. Throws DbError.
    void openBonusRules(Dataset &rules);

private:
    std::unique_ptr<Dataset> read(const QString &sql, const QVariantList &params);

    Database &m_db;
    CardCentre *m_centre;
};

} // namespace pk
