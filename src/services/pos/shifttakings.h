#pragma once

#include "core/money.h"

#include <QString>

namespace pk {

class Database;

// The takings of a cashier's shift (P_Money): what the back office corrects and confirms.
// The difference booked is always worked out anew from the shift's row and its receipts
// inside the transaction that books it, so that no figure shown earlier can be booked stale.
class ShiftTakings
{
public:
    struct Figures
    {
        Money floatMoney;  // MoneySum: the float at the start
        Money handedOver;  // EMoneySum
        Money sales;       // the receipts' amounts due
        Money vouchers;    // the shopping vouchers taken
        Money difference;  // handed over less sales less float
    };

    explicit ShiftTakings(Database &db) : m_db(db) {}

    static Money difference(Money handedOver, Money sales, Money floatMoney) { return handedOver - sales - floatMoney; }

    // The figures of a shift as they stand, the amount handed over as given.
    Figures figures(int shift, Money handedOver) const;

    // Each returns why not, in the user's words, or an empty text once done. Throw DbError
    // (ChangedByOthers when the shift is gone).
    // Sets the amount handed over, with the difference that follows, while unconfirmed.
    QString correct(int shift, Money handedOver);
    // Books the difference to the account and marks the shift confirmed, both or neither.
    QString confirm(int shift, const QString &account);

    static const QString Confirmed;      // "确认后不可以修正和修改！"
    static const QString NotHandedOver;  // "此班次，收银员还没有交班，不可以确认！"

private:
    struct Row
    {
        bool confirmed = false;
        bool handedOver = false;
        Money floatMoney;
        Money handedOverAmount;
    };
    // The shift's row, locked until the transaction ends.
    Row lockedRow(int shift) const;
    void writeFigures(int shift, const Figures &figures, const QString &confirmingAccount) const;

    Database &m_db;
};

} // namespace pk
