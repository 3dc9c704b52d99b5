/*
 * Builds a synthetic month of till receipts for a benchmark, resets them after a run, and runs an
 * end of day over them one group at a time. ensurePosBenchData calls generate only when the marker
 * string in Dit_Option differs from the requested size. generate writes the banks, ways, tills,
 * receipts and lines, then the shelf-life stock-in batches, through RowWriter batches in one
 * transaction. reopenReceipts undoes what endOfDayPerGroup writes, so repeated runs start from the
 * same state. endOfDayPerGroup reads the open groups first, then posts each group's voucher,
 * balance, lines and batch usage, and closes its receipts.
 */
#include "posbench.h"

#include "core/money.h"
#include "core/transaction.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <set>

namespace pk::bench {

namespace {

QString marker(const PosDataSize &size)
{
    // The value stored under PosBenchData. ensurePosBenchData regenerates whenever it differs, so
    // any change to these four fields forces new data.
    return QStringLiteral("%1 lines, %2 days, %3 stores, %4 ways").arg(size.lines).arg(size.days).arg(size.stores).arg(size.ways);
}

// Day 0 of the receipts: receipt r falls on FirstDay plus r % days.
const QDate FirstDay(2026, 11, 1);

// Rows written many at a time: one statement per batch of rows keeps both engines busy with
// the data rather than with round trips. The caller flushes, so that rows are written after
// the rows they refer to.
class RowWriter
{
public:
    // head is the statement up to and including VALUES. columns is the number of values in one
    // row.
    RowWriter(Database &db, const QString &head, int columns) : m_db(db), m_head(head), m_columns(columns) {}

    // Rows are kept as one flat list. Each row must supply exactly columns values, or flush builds
    // the wrong number of tuples.
    void add(const QVariantList &row) { m_values << row; }

    void flush()
    {
        if (m_values.isEmpty())
            return;
        // One placeholder tuple, for example "(?, ?, ?)" for three columns.
        const QString one = u'(' + QStringList(m_columns, QStringLiteral("?")).join(u", ") + u')';
        // The tuple count is the value count divided by columns: six values in three columns give
        // two tuples.
        m_db.execute(m_head + QStringList(int(m_values.size() / m_columns), one).join(u", "), m_values);
        // Clearing lets the writer be reused for the next batch.
        m_values.clear();
    }

private:
    Database &m_db;
    QString m_head;
    int m_columns;
    QVariantList m_values;
};

// The base barcode unit of one goods item: unit is its C_ID and shelfLife is its isBZQ flag.
struct SoldUnit
{
    QString goods;
    int unit;
    Money price;
    bool shelfLife;
};

void generate(Database &db, const PosDataSize &size)
{
    // Every delete and insert below becomes visible together at commit, along with the marker.
    Transaction transaction(db);
    // Each detail table is emptied before its master table.
    for (const char *table : {"P_PosEndDayDetail", "P_PosEndDayMaster", "P_PosMasterGath", "P_PosDetail", "P_PosMaster", "P_PosEndDayRun"})
        db.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1StringView(table)));
    // Only rows with the benchmark prefixes are removed. Other batches, tills, ways and accounts
    // stay.
    db.execute(QStringLiteral("DELETE FROM S_BillFlow WHERE BillNo LIKE 'BENCH%'"));
    db.execute(QStringLiteral("DELETE FROM P_Machine WHERE M_ID LIKE 'B%'"));
    db.execute(QStringLiteral("DELETE FROM B_KuanWay WHERE W_ID LIKE 'BW%'"));
    db.execute(QStringLiteral("DELETE FROM B_Bank WHERE B_ID LIKE 'BK%'"));

    // Way w pays into account BKw, with a rate of 1.
    for (int w = 1; w <= size.ways; ++w) {
        db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name, MoneySum) VALUES (?, ?, 0)"), {QStringLiteral("BK%1").arg(w), QStringLiteral("帐户%1").arg(w)});
        db.execute(QStringLiteral("INSERT INTO B_KuanWay (W_ID, W_Name, B_ID, WRate) VALUES (?, ?, ?, 1)"),
                   {QStringLiteral("BW%1").arg(w), QStringLiteral("方式%1").arg(w), QStringLiteral("BK%1").arg(w)});
    }
    QStringList tills;
    {
        // Takes the first size.stores stores in StoreID order, or fewer if the table holds fewer.
        QSqlQuery stores = db.exec(QStringLiteral("SELECT StoreID FROM B_Store ORDER BY StoreID"));
        QStringList storeIds;
        while (stores.next() && storeIds.size() < size.stores)
            storeIds << stores.value(0).toString();
        // The result set is released before the inserts run on the same connection.
        stores.finish();
        for (const QString &store : std::as_const(storeIds)) {
            // Till ids are "B" plus the store id, which is what the 'B%' delete above removes.
            tills << QStringLiteral("B") + store;
            db.execute(QStringLiteral("INSERT INTO P_Machine (M_ID, M_Name, StoreID) VALUES (?, ?, ?)"), {tills.last(), tills.last(), store});
        }
    }

    // A tenth of the goods are kept by shelf life.
    db.execute(QStringLiteral("UPDATE B_Goods SET isBZQ = CASE WHEN Aut_ID % 10 = 0 THEN 1 ELSE 0 END"));
    QList<SoldUnit> units;
    {
        QSqlQuery rows = db.exec(QStringLiteral("SELECT B.G_ID, B.C_ID, G.G_SalePrice, G.isBZQ FROM B_GoodsCodeBar B JOIN B_Goods G ON G.G_ID = B.G_ID "
                                                "WHERE B.isBase = 1 ORDER BY G.Aut_ID"));
        // A missing or unreadable sale price becomes fromUnits(10000).
        while (rows.next())
            units.append({rows.value(0).toString(), rows.value(1).toInt(), Money::fromVariant(rows.value(2)).value_or(Money::fromUnits(10000)),
                          rows.value(3).toInt() != 0});
    }

    // Integer division drops the remainder. With the defaults, 1000000 / 5 gives 200000 receipts.
    const int receipts = size.lines / size.linesPerReceipt;
    RowWriter receiptRows(db, QStringLiteral("INSERT INTO P_PosMaster (P_ID, P_Date, MachineID, W_ID, Total, GathTotal, ReturnTotal, Discount, is_Check) VALUES "), 9);
    RowWriter lineRows(db, QStringLiteral("INSERT INTO P_PosDetail (P_ID, G_ID, C_ID, Price, P_Price, P_Amount, PriceType, disCount, Total, bZJ) VALUES "), 10);
    const Money none = Money::fromUnits(Money::Scale);
    const Money receiptDiscount = Money::fromUnits(9500);
    const Money lineDiscount = Money::fromUnits(9000);
    std::set<int> shelfLifeSold;
    for (int r = 0; r < receipts; ++r) {
        // Every day, store and way gets its share of the receipts.
        const int day = r % size.days;
        const int store = (r / size.days) % int(tills.size());
        const int way = (r / (size.days * int(tills.size()))) % size.ways;
        // Zero-padded to eight digits: r = 1534 gives BR00001534.
        const QString number = QStringLiteral("BR%1").arg(r, 8, 10, QLatin1Char('0'));
        const Money discount = r % 10 == 0 ? receiptDiscount : none;
        Money total;
        for (int l = 0; l < size.linesPerReceipt; ++l) {
            // The qint64 product avoids int overflow. With 1000 units, r = 0 and l = 1 give 7919 %
            // 1000 = 919.
            const int u = int((qint64(r) * size.linesPerReceipt + l) * 7919 % units.size());
            const SoldUnit &unit = units.at(u);
            // Quantities cycle through 1, 2 and 3 whole units as r + l grows.
            const Money amount = Money::fromUnits(Money::Scale * (1 + (r + l) % 3));
            // Only the last line of every seventh receipt carries the line rate.
            const Money rate = l == size.linesPerReceipt - 1 && r % 7 == 0 ? lineDiscount : none;
            const Money sold = unit.price.multipliedBy(rate).rounded(2);
            const Money lineTotal = sold.multipliedBy(amount);
            const bool ownPrice = r % 20 == 0 && l == 0;
            lineRows.add({number, unit.goods, unit.unit, QVariant::fromValue(unit.price), QVariant::fromValue(sold), QVariant::fromValue(amount), 0,
                          QVariant::fromValue(rate), QVariant::fromValue(lineTotal), ownPrice ? 1 : 0});
            // This mirrors the CASE in endOfDayPerGroup's lineAmount. An own-price line, or a line
            // whose rate equals the receipt rate (both none), keeps its total. Every other line is
            // multiplied by the receipt rate and rounded to two decimals.
            total += ownPrice || rate == discount ? lineTotal : lineTotal.multipliedBy(discount).rounded(2);
            // A set holds each goods index once, in ascending order, for the batch loop below.
            if (unit.shelfLife)
                shelfLifeSold.insert(u);
        }
        // Times start at 08:00 and add (r * 37) % 50000 seconds, so every receipt is stamped
        // before 22:00 on its day.
        const QDateTime when(FirstDay.addDays(day), QTime(8, 0).addSecs(int((qint64(r) * 37) % 50000)));
        receiptRows.add({number, when, tills.at(store), QStringLiteral("BW%1").arg(way + 1), QVariant::fromValue(total),
                         QVariant::fromValue(total), QVariant::fromValue(Money()), QVariant::fromValue(discount), 0});
        // The receipts first: the lines refer to them.
        if (r % 40 == 39) {
            // Every 40 receipts, which is 200 lines with the defaults. Receipts are flushed before
            // lines so every line's P_ID already exists.
            receiptRows.flush();
            lineRows.flush();
        }
    }
    // Writes whatever the last partial batch left.
    receiptRows.flush();
    lineRows.flush();

    // Two stock-in batches of every shelf-life goods item sold, the older one smaller.
    RowWriter batchRows(db, QStringLiteral("INSERT INTO S_BillFlow (BillNo, BillDate, G_ID, C_ID, IOType, Amount, OAmount) VALUES "), 7);
    // Counts goods items, so each flush writes 200 batch rows.
    int written = 0;
    for (int u : std::as_const(shelfLifeSold)) {
        const SoldUnit &unit = units.at(u);
        // The older batch holds 8 and the newer 40, both dated before the first receipt day and
        // both unused (OAmount 0).
        batchRows.add({QStringLiteral("BENCH%1-1").arg(u), QDateTime(QDate(2026, 9, 1), QTime(8, 0)), unit.goods, unit.unit, 1, 8, 0});
        batchRows.add({QStringLiteral("BENCH%1-2").arg(u), QDateTime(QDate(2026, 10, 1), QTime(8, 0)), unit.goods, unit.unit, 1, 40, 0});
        if (++written % 100 == 0)
            batchRows.flush();
    }
    batchRows.flush();
    // The marker is written last in the same transaction, so it is present only if all the data
    // committed.
    db.execute(QStringLiteral("DELETE FROM Dit_Option WHERE OptionName = 'PosBenchData'"));
    db.execute(QStringLiteral("INSERT INTO Dit_Option (OptionName, OptionValue) VALUES ('PosBenchData', ?)"), {marker(size)});
    transaction.commit();
}

// A count of ten-thousandths divided by a rate, rounded half away from zero.
Money dividedBy(Money amount, Money rate)
{
    // units × Scale can exceed 64 bits, so the division is done in 128 bits. With Scale 10000, 2.5
    // / 3 gives 250000000 / 30000 = 8333 remainder 10000. Twice the remainder is below 30000, so
    // the result stays 0.8333.
    const __int128 numerator = __int128(amount.units()) * Money::Scale;
    __int128 quotient = numerator / rate.units();
    const __int128 remainder = numerator % rate.units();
    if (2 * (remainder < 0 ? -remainder : remainder) >= rate.units())
        quotient += numerator < 0 ? -1 : 1;
    return Money::fromUnits(qint64(quotient));
}

// A null or unreadable value counts as zero.
Money moneyOf(const QVariant &value)
{
    return Money::fromVariant(value).value_or(Money());
}

// Drivers may return the grouped day as a date-time or as text. Text is cut to its first ten
// characters and parsed as yyyy-MM-dd, and an unparsable string yields an invalid QDateTime.
QDateTime dayOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return value.toDateTime();
    return QDateTime::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

void ensurePosBenchData(Database &db, const PosDataSize &size)
{
    const QString present = db.scalar(QStringLiteral("SELECT OptionValue FROM Dit_Option WHERE OptionName = 'PosBenchData'")).toString();
    if (present == marker(size))
        return;
    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "Generating %d receipt lines ...\n", size.lines);
    generate(db, size);
    // Refreshes PostgreSQL's planner statistics after the bulk load.
    if (db.engine() == Engine::PostgreSQL)
        db.exec(QStringLiteral("ANALYZE"));
    std::fprintf(stderr, "Generated in %.1f s\n", timer.elapsed() / 1000.0);
}

void reopenReceipts(Database &db)
{
    // End-of-day details go before their masters. The updates touch only rows that a run changed,
    // which keeps the reset cheap when nothing was closed.
    Transaction transaction(db);
    db.execute(QStringLiteral("DELETE FROM P_PosEndDayDetail"));
    db.execute(QStringLiteral("DELETE FROM P_PosEndDayMaster"));
    db.execute(QStringLiteral("UPDATE P_PosMaster SET is_Check = 0, EndDayRun = NULL WHERE is_Check <> 0 OR EndDayRun IS NOT NULL"));
    db.execute(QStringLiteral("DELETE FROM P_PosEndDayRun"));
    db.execute(QStringLiteral("UPDATE B_Bank SET MoneySum = 0 WHERE B_ID LIKE 'BK%'"));
    db.execute(QStringLiteral("UPDATE S_BillFlow SET OAmount = 0 WHERE BillNo LIKE 'BENCH%' AND OAmount <> 0"));
    transaction.commit();
}

void endOfDayPerGroup(Database &db, int amountDecimals)
{
    const SqlDialect &d = db.dialect();
    // The engine's own expression for the calendar day of a receipt time.
    const QString day = d.dateOf(QStringLiteral("M.P_Date"));
    struct Group
    {
        Money total;
        QDateTime day;
        QString way, wayName, store, account;
    };
    QList<Group> groups;
    {
        // The LEFT JOINs keep receipts whose till or way has no match, grouped under a null store
        // or account.
        QSqlQuery rows = db.exec(QStringLiteral("SELECT sum(M.Total), %1, M.W_ID, KW.W_Name, ma.StoreID, KW.B_ID FROM P_PosMaster M "
                                                "LEFT JOIN P_Machine ma ON M.MachineID = ma.M_ID LEFT JOIN B_KuanWay KW ON KW.W_ID = M.W_ID "
                                                "WHERE M.is_Check = 0 GROUP BY %1, M.W_ID, KW.W_Name, ma.StoreID, KW.B_ID")
                                     .arg(day));
        while (rows.next())
            groups.append({moneyOf(rows.value(0)), dayOf(rows.value(1)), rows.value(2).toString(), rows.value(3).toString(),
                           rows.value(4).toString(), rows.value(5).toString()});
    }

    // One group's receipts: open, of the day, the way and the store.
    const QString ofGroup = QStringLiteral("M.is_Check = 0 AND M.P_Date >= ? AND M.P_Date < ? AND M.W_ID = ? AND ma.StoreID = ?");
    const QString lineAmount = d.decimalProduct(
        QStringLiteral("D.Total"),
        QStringLiteral("CASE WHEN (D.disCount = 1 OR D.disCount <> M.Discount) AND D.bZJ = 0 THEN M.Discount ELSE 1 END"), amountDecimals);
    const auto average = [&d](const QString &column) {
        // NULLIF turns a count of zero into NULL, so an empty group averages to NULL instead of
        // dividing by zero.
        return d.decimalQuotient(QStringLiteral("sum(%1)").arg(column), QStringLiteral("NULLIF(count(%1), 0)").arg(column), 4);
    };

    Transaction transaction(db);
    // Statements are prepared once and rerun for every group with new parameters.
    QSqlQuery findVoucher = db.prepare(QStringLiteral("SELECT 1 FROM P_PosEndDayMaster WHERE P_ID = ?"));
    QSqlQuery addVoucher = db.prepare(QStringLiteral("INSERT INTO P_PosEndDayMaster (P_ID, P_Date, W_ID, StoreID, B_ID, GathType) VALUES (?, ?, ?, ?, ?, ?)"));
    QSqlQuery readAccount = db.prepare(QStringLiteral("SELECT MoneySum FROM B_Bank WHERE B_ID = ?"));
    QSqlQuery writeAccount = db.prepare(QStringLiteral("UPDATE B_Bank SET MoneySum = ? WHERE B_ID = ?"));
    // Lines are merged per goods item, unit and line rate, with quantities and discounted totals
    // summed and prices averaged.
    QSqlQuery addLines = db.prepare(
        QStringLiteral("INSERT INTO P_PosEndDayDetail (P_ID, G_ID, C_ID, Price, P_Price, P_Amount, disCount, Total) "
                       "SELECT ?, G_ID, C_ID, %1, %2, sum(P_Amount), disCount, sum(LineTotal) FROM ("
                       "SELECT D.G_ID, D.C_ID, D.Price, D.P_Price, D.P_Amount, D.disCount, %3 AS LineTotal FROM P_PosMaster M "
                       "JOIN P_PosDetail D ON D.P_ID = M.P_ID JOIN P_Machine ma ON ma.M_ID = M.MachineID WHERE %4"
                       ") t GROUP BY G_ID, C_ID, disCount")
            .arg(average(QStringLiteral("Price")), average(QStringLiteral("P_Price")), lineAmount, ofGroup));
    // Sums the sold quantity of shelf-life goods only, converted to base units by the barcode
    // Rate, which defaults to 1.
    QSqlQuery sold = db.prepare(QStringLiteral("SELECT D.G_ID, sum(%1) FROM P_PosMaster M JOIN P_PosDetail D ON D.P_ID = M.P_ID "
                                               "JOIN P_Machine ma ON ma.M_ID = M.MachineID JOIN B_Goods G ON G.G_ID = D.G_ID AND G.isBZQ = 1 "
                                               "LEFT JOIN B_GoodsCodeBar BG ON BG.G_ID = D.G_ID AND BG.C_ID = D.C_ID WHERE %2 GROUP BY D.G_ID")
                                    .arg(d.decimalProduct(QStringLiteral("D.P_Amount"), QStringLiteral("COALESCE(BG.Rate, 1)"), 4), ofGroup));
    // Lists the goods item's stock-in batches that are not used up, oldest first.
    QSqlQuery batches = db.prepare(QStringLiteral("SELECT S.Aut_ID, S.Amount, S.OAmount, COALESCE(BG.Rate, 1) FROM S_BillFlow S "
                                                  "LEFT JOIN B_GoodsCodeBar BG ON BG.G_ID = S.G_ID AND BG.C_ID = S.C_ID "
                                                  "WHERE S.G_ID = ? AND S.IOType = 1 AND S.Amount > S.OAmount ORDER BY S.BillDate"));
    QSqlQuery useBatch = db.prepare(QStringLiteral("UPDATE S_BillFlow SET OAmount = ? WHERE Aut_ID = ?"));
    QSqlQuery close = db.prepare(QStringLiteral("UPDATE P_PosMaster SET is_Check = 1 WHERE is_Check = 0 AND P_Date >= ? AND P_Date < ? AND W_ID = ? "
                                                "AND MachineID IN (SELECT M_ID FROM P_Machine WHERE StoreID = ?)"));

    for (const Group &g : std::as_const(groups)) {
        const QVariantList group{g.day, g.day.addDays(1), g.way, g.store};
        // A six-digit date followed by the way and store ids. A group whose voucher already exists
        // does not get a second one.
        const QString voucher = g.day.toString(QStringLiteral("yyMMdd")) + g.way + g.store;
        db.run(findVoucher, {voucher});
        const bool exists = findVoucher.next();
        findVoucher.finish();
        if (!exists)
            db.run(addVoucher, {voucher, g.day, g.way, g.store, g.account, g.wayName});

        db.run(readAccount, {g.account});
        // An account with no row reads as zero, and the update then changes nothing.
        const Money balance = readAccount.next() ? moneyOf(readAccount.value(0)) : Money();
        readAccount.finish();
        // The read and the write sit in one transaction, so the balance accumulates across groups.
        db.run(writeAccount, {QVariant::fromValue(balance + g.total), g.account});

        // The voucher fills the first placeholder. The group's four values then fill ofGroup's
        // placeholders in order.
        db.run(addLines, QVariantList{voucher} + group);

        db.run(sold, group);
        QList<std::pair<QString, Money>> soldGoods;
        // All sold rows are read and the query finished before batches and useBatch run.
        while (sold.next())
            soldGoods.append({sold.value(0).toString(), moneyOf(sold.value(1))});
        sold.finish();
        for (auto [goods, left] : soldGoods) {
            db.run(batches, {goods});
            QList<std::pair<int, Money>> used;
            // Stops when the quantity is covered or the batches run out. Any remainder is not
            // recorded anywhere.
            while (batches.next() && left > Money()) {
                const Money amount = moneyOf(batches.value(1));
                const Money taken = moneyOf(batches.value(2));
                const Money rate = moneyOf(batches.value(3));
                // What the batch still holds, in base units: (Amount − OAmount) × rate.
                const Money available = amount.multipliedBy(rate) - taken.multipliedBy(rate);
                if (available >= left) {
                    // Takes only what is needed. With rate 1, 10 sold and a first batch of 8: 8 <
                    // 10, so that batch is set to OAmount 8 and 2 remain. The next batch then gets
                    // 0 + 2.
                    used.append({batches.value(0).toInt(), taken + dividedBy(left, rate)});
                    left = Money();
                } else {
                    used.append({batches.value(0).toInt(), amount});
                    left -= available;
                }
            }
            batches.finish();
            // Updates run only after the batch query is finished.
            for (const auto &[batch, newlyTaken] : std::as_const(used))
                db.run(useBatch, {QVariant::fromValue(newlyTaken), batch});
        }

        // The store is matched through a subquery on P_Machine, because the UPDATE has no join.
        db.run(close, group);
    }
    transaction.commit();
}

} // namespace pk::bench
