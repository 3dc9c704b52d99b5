#pragma once

#include <QString>

#include <functional>

namespace pk {

class Database;
class SqlDialect;

// Shelf-life goods leave their stock-in batches (S_BillFlow rows with IOType 1) oldest
// first, in base units: a batch is used up before the next one is touched, and what goes
// out beyond all batches is not carried anywhere. A batch used up is set to its whole
// amount, so that no rounding of the unit rate leaves a remainder in it. The end of day
// and the recount below share this one rule.
namespace shelflife {

// Where the batches start from: the end of day adds what it closed to what the batches have
// used already; a recount sets every batch of the goods it names afresh.
enum class Start { FromUsed, FromNothing };

// The statement that applies the rule to the goods of `outQuery`, a query giving per goods
// item `G_ID` and `Sold`, the quantity gone out in base units. Its parameters are the
// query's own.
QString useBatchesStatement(const SqlDialect &d, const QString &outQuery, Start start);

} // namespace shelflife

// Works out again, for every shelf-life goods item, how much of each of its stock-in batches
// is used up: everything that went out of it, by stock documents (IOType -1) and by receipts
// an end of day has closed, in base units, taken from its batches oldest first. Goods that
// never went out are left as they are. Receipts still open are left to the end of day, which
// takes them from the batches when it closes them.
class ShelfLifeRecount
{
public:
    explicit ShelfLifeRecount(Database &db) : m_db(db) {}

    // The goods the recount goes through (the steps of its progress).
    int goodsCount() const;

    // All in one transaction. `progress` hears the number of goods done after each part and
    // answers false to stop, which leaves every batch as it was (and makes run answer false).
    // Throws DbError; nothing is then written either.
    bool run(const std::function<bool(int goodsDone)> &progress = {});

    static const QString Finished; // "重新计算完成！"

private:
    Database &m_db;
};

} // namespace pk
