#pragma once

#include "core/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pk {

class CardCentre;
class Database;

// Where and by whom stored value moves: what every ledger row written here carries.
struct LedgerPlace
{
    QString branchNumber; // F_ID
    QString branchName;   // F_Name
    QString operatorName;
};

// A recharge bonus rule of P_VIPMoneyCL.
struct BonusRule
{
    QString title; // CLName: the kind of the bonus's ledger row
    Money from;    // CMoney: the smallest recharge that earns it
    Money bonus;   // SMoney
};

// Recharges of stored-value cards: a ledger row for the amount and, when a bonus rule of the
// store applies, one for the bonus. The database sets the member's balance from its newest
// ledger row. The ledger is the store's own database's in local mode and the card centre's
// in central mode (`centre` not null); the store then copies the new balance into its own
// member row.
//
// Each balance is the member's current one, read inside the writing transaction with the
// member's row locked: two PCs recharging one card at once wait for each other, and both
// amounts count. Several members are locked in the order of their card numbers, so that two
// batches over the same members queue up rather than wait for each other in a circle (should
// the server still find such a circle, it refuses one batch, which then writes nothing).
class Recharges
{
public:
    Recharges(Database &local, CardCentre *centre = nullptr) : m_db(local), m_centre(centre) {}

    // The rule that a recharge of `amount` earns: the newest rule whose amount it reaches
    // (rules are meant to be entered with growing amounts). Throws DbError.
    std::optional<BonusRule> bonusFor(Money amount);

    // One member's recharge as written.
    struct Recharge
    {
        QString number;   // VIP
        QString serial;   // CCIP of the member, copied to its rows
        QString voucher;  // M_ID of the recharge row; the bonus row's is this + "-1"
        Money before;     // the balance before
        Money amount;
        std::optional<BonusRule> bonus;
        Money after;      // the balance after the recharge and its bonus
    };

    enum class Status {
        Done,
        NoMember,      // nothing written
        CentreRefused, // "储值卡充值上传到总部失败！": nothing written, here or there
        CardChanged,   // the member no longer holds the card read: nothing written
    };
    struct Single
    {
        Status status = Status::Done;
        Recharge recharge; // when Done
    };
    // Recharges one member; the voucher is the time stamp "YYYYMMDDHHMMSS" of `at`, which is
    // also the MDate of its rows. Throws DbError when the store's database refuses; nothing
    // is written there then (in central mode the centre's rows stand: the store's balance is
    // only a copy of the centre's). With `cardSerial` the member must still hold that card
    // when its row is locked: a card linked anew by another PC meanwhile is not recharged.
    Single rechargeOne(const QString &number, Money amount, const QString &remark, const QDateTime &at, const LedgerPlace &place,
                       const std::optional<QString> &cardSerial = std::nullopt);

    // In the store's own database only (batches are for the head office, which works
    // locally). Recharges every member listed with the same amount, all in one transaction: the
    // vouchers are the time stamp of `at` followed by "-1", "-2", ... in list order, and
    // every bonus row's XFID is the time stamp. The recharges in list order; when a listed
    // member is missing nothing is written and `missingNumber` names it. Throws DbError;
    // nothing is written then.
    struct Batch
    {
        QList<Recharge> recharges;
        QString missingNumber;
    };
    Batch rechargeMany(const QStringList &numbers, Money amount, const QString &remark, const QDateTime &at, const LedgerPlace &place);

    // "YYYYMMDDHHMMSS": the voucher of a recharge made at that moment.
    static QString voucherOf(const QDateTime &at);

    // The text of a recharge receipt (the report's PrintContent): card number, the day, the
    // old balance, the recharge and its bonus with their vouchers, the new balance; every
    // line ends with a carriage return, amounts with two decimals.
    static QString receiptContent(const Recharge &recharge, const QDate &day);

private:
    Database &m_db;
    CardCentre *m_centre;
};

} // namespace pk
