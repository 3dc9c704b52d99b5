#pragma once

#include "core/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace pk {

class CardCentre;
class Database;
class Dataset;

// A stored-value member as the recharge form shows it (a row of P_VIP).
struct StoredValueCard
{
    QString number; // VIP
    QString serial; // CCIP
    QString name;
    QString state;    // UseState
    QString idNumber; // CardNo
    QDate birthday;
    QString telephone;
    QString mobile;
    QDate issued;  // BeginDate
    QDate expires; // EndDate
    Money spent;   // TotalMoney
    Money points;  // Record
    Money usedPoints;
    Money remainingPoints;
    Money balance; // YMoney
};

// The stored-value cards where stored value is kept: the store's own database in local mode,
// the card centre in central mode (`centre` not null).
class StoredValueCards
{
public:
    StoredValueCards(Database &local, CardCentre *centre) : m_local(local), m_centre(centre) {}

    // The stored-value member holding the card with that serial. Throws DbError.
    std::optional<StoredValueCard> bySerial(const QString &serial);
    // The stored-value member with that card number. Throws DbError.
    std::optional<StoredValueCard> byNumber(const QString &number);

private:
    std::optional<StoredValueCard> find(const QString &column, const QString &value);

    Database &m_local;
    CardCentre *m_centre;
};

// The name of the branch with that number (L_FD), empty when there is none. Throws DbError.
QString branchNameOf(Database &db, const QString &branchNumber);

// Which members a batch recharge lists: the parts given (not empty) must all hold. Stopped
// members are never listed.
struct BatchCriteria
{
    QString kind;     // VType
    QString category; // VTID: the category and every category under it
    QString from;     // VIP from ... to, both or neither
    QString to;

    bool isEmpty() const { return kind.isEmpty() && category.isEmpty() && from.isEmpty() && to.isEmpty(); }
    // Exactly one end of the card-number range given.
    bool hasHalfRange() const { return from.isEmpty() != to.isEmpty(); }
};

// A member listed for a batch recharge.
struct BatchMember
{
    QString kind;
    QString number;
    QString name;
    QString sex;
    QString state;
    Money balance;
};

// The members matching the criteria, by card number, in the store's own database. Throws DbError.
QList<BatchMember> membersForBatch(Database &db, const BatchCriteria &criteria);

// The recharge bonus rules (P_VIPMoneyCL), edited a row at a time: each row is written as
// soon as it is posted or deleted.
class BonusRuleBook
{
public:
    explicit BonusRuleBook(Database &db) : m_db(db) {}

    // Opens the rules, oldest first, into `rules` (updating P_VIPMoneyCL). Throws DbError.
    void open(Dataset &rules);
    // Posts the row being edited and writes it. Throws DbError; the change stays pending then.
    void save(Dataset &rules);
    // Deletes the current row and writes that; a row being started is only dropped. Rows
    // posted and not yet written are written first. Throws DbError; the row is back then,
    // and rows whose writing was refused keep their changes.
    void removeCurrent(Dataset &rules);

private:
    Database &m_db;
};

} // namespace pk
