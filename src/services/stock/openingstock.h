#pragma once

#include "core/money.h"

#include <QList>
#include <QString>

namespace pk {

class Database;
class Dataset;

// The rules of opening stock (S_InitStoreGoodsSum.Init_Sum): quantities are entered per
// store and goods item until the first month-end close, never below zero, and a set of
// changes is written together or not at all.
class OpeningStock
{
public:
    explicit OpeningStock(Database &db) : m_db(db) {}

    // A month-end close has been run (S_EndMonthCurse holds a row): nothing changes any more.
    bool frozen() const;

    // What a typed quantity becomes: a negative one is refused and leaves zero.
    struct Typed
    {
        Money quantity;
        bool refused = false; // the user is told NegativeQuantity
    };
    static Typed typed(Money quantity);

    // One changed row, as it was read: its row version guards against another PC's change.
    struct Change
    {
        qint64 rowId = 0;
        qint64 rowVersion = 0;
        Money quantity;
    };
    enum class Saved { Written, Frozen };
    // Writes the quantities in one transaction. Frozen (nothing written) once a month-end has
    // been run, which is checked inside that transaction. Throws DbError, and then nothing is
    // written: InvalidValue for a negative quantity, Concurrency for a row that another PC
    // changed or removed meanwhile.
    Saved save(const QList<Change> &changes);
    // The same for a cached result set of S_InitStoreGoodsSum rows (the goods record's lines).
    Saved save(Dataset &openingStock);

    static const QString Frozen;           // "帐套已经结过了帐，不可以修改期初库存！！！"
    static const QString NegativeQuantity; // "输入的数量不能是负数"

private:
    // Inside the writing transaction: a close has been run by now.
    bool closedMeanwhile() const;

    Database &m_db;
};

} // namespace pk
