#include "shelflifebatches.h"

#include "core/database.h"
#include "core/transaction.h"

#include <QSqlQuery>
#include <QStringList>

namespace pk {

const QString ShelfLifeRecount::Finished = QStringLiteral("重新计算完成！");

namespace shelflife {

QString useBatchesStatement(const SqlDialect &d, const QString &outQuery, Start start)
{
    const bool fromUsed = start == Start::FromUsed;
    const QString rate = QStringLiteral("COALESCE(BG.Rate, 1)");
    const QString open = fromUsed ? d.decimalDifference(QStringLiteral("S.Amount"), QStringLiteral("S.OAmount")) : QStringLiteral("S.Amount");
    const QString usedAtStart = fromUsed ? QStringLiteral("S_BillFlow.OAmount") : QStringLiteral("0");
    const QString stillToUse = d.decimalDifference(QStringLiteral("q.Sold"), QStringLiteral("q.UsedBefore"));
    // The end of day only touches batches with something left and up to what it sold; a
    // recount also empties the batches beyond what went out.
    const QString batchesTaken = fromUsed ? QStringLiteral(" AND S.Amount > S.OAmount") : QString();
    const QString rowsChanged = fromUsed ? QStringLiteral(" AND q.UsedBefore < q.Sold") : QString();
    return QStringLiteral("WITH sold AS (%1), "
                          "batches AS ("
                          "SELECT S.Aut_ID, S.G_ID, S.BillDate, S.BillNo, sold.Sold, %2 AS Rate, %3 AS LeftOver "
                          "FROM S_BillFlow S JOIN sold ON sold.G_ID = S.G_ID "
                          "LEFT JOIN B_GoodsCodeBar BG ON BG.G_ID = S.G_ID AND BG.C_ID = S.C_ID "
                          "WHERE S.IOType = 1%4), "
                          "q AS ("
                          "SELECT Aut_ID, Sold, Rate, LeftOver, COALESCE(sum(LeftOver) OVER (PARTITION BY G_ID "
                          "ORDER BY CASE WHEN BillDate IS NULL THEN 1 ELSE 0 END, BillDate, BillNo, Aut_ID "
                          "ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS UsedBefore FROM batches) "
                          "UPDATE S_BillFlow SET OAmount = CASE WHEN q.UsedBefore >= q.Sold THEN %5 "
                          "WHEN %6 >= q.LeftOver THEN S_BillFlow.Amount ELSE %7 END "
                          "FROM q WHERE S_BillFlow.Aut_ID = q.Aut_ID%8")
        .arg(outQuery, rate, d.decimalProduct(open, rate, 4), batchesTaken, usedAtStart, stillToUse,
             d.decimalSum(usedAtStart, d.decimalQuotient(stillToUse, QStringLiteral("q.Rate"), 4)), rowsChanged);
}

} // namespace shelflife

namespace {

// Goods per statement: small enough for the progress to move, large enough that the
// statements cost little more than one over all goods.
constexpr int GoodsPerPart = 500;

// What went out of each shelf-life goods item, in base units: worked out once in one pass
// over the documents and receipts, and then read part by part.
const QString GoneOutTable = QStringLiteral("pk_shelflife_out");

QString goneOut(const SqlDialect &d)
{
    return QStringLiteral("INSERT INTO %3 (G_ID, Sold) SELECT G_ID, sum(Base) FROM ("
                          "SELECT S.G_ID, %1 AS Base FROM S_BillFlow S JOIN B_Goods G ON G.G_ID = S.G_ID "
                          "LEFT JOIN B_GoodsCodeBar BG ON BG.G_ID = S.G_ID AND BG.C_ID = S.C_ID "
                          "WHERE S.IOType = -1 AND G.isBZQ = 1 "
                          "UNION ALL "
                          "SELECT D.G_ID, %2 FROM P_PosDetail D JOIN P_PosMaster M ON M.P_ID = D.P_ID JOIN B_Goods G ON G.G_ID = D.G_ID "
                          "LEFT JOIN B_GoodsCodeBar BG ON BG.G_ID = D.G_ID AND BG.C_ID = D.C_ID "
                          "WHERE M.is_Check = 1 AND G.isBZQ = 1"
                          ") t GROUP BY G_ID")
        .arg(d.decimalProduct(QStringLiteral("S.Amount"), QStringLiteral("COALESCE(BG.Rate, 1)"), 4),
             d.decimalProduct(QStringLiteral("D.P_Amount"), QStringLiteral("COALESCE(BG.Rate, 1)"), 4), GoneOutTable);
}

} // namespace

int ShelfLifeRecount::goodsCount() const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Goods WHERE isBZQ = 1")).toInt();
}

bool ShelfLifeRecount::run(const std::function<bool(int goodsDone)> &progress)
{
    Transaction transaction(m_db);
    const SqlDialect &d = m_db.dialect();
    // A temporary table is the connection's own; made inside the transaction, it goes with
    // a rollback on both engines.
    // On SQLite the totals stay the numbers the exact sum() gives (a decimal column would
    // keep them as text, which the rule's comparisons would then compare as text).
    const QString soldType = m_db.engine() == Engine::SQLite ? QString() : d.decimalType();
    m_db.execute(QStringLiteral("CREATE TEMPORARY TABLE %1 (G_ID VARCHAR(20) PRIMARY KEY, Sold %2)").arg(GoneOutTable, soldType));
    m_db.execute(goneOut(d));
    QStringList goods;
    // In the database's own order, so that the ranges of codes follow it.
    QSqlQuery rows = m_db.exec(QStringLiteral("SELECT G_ID FROM B_Goods WHERE isBZQ = 1 ORDER BY G_ID"));
    while (rows.next())
        goods << rows.value(0).toString();
    const QString statement = shelflife::useBatchesStatement(
        d, QStringLiteral("SELECT G_ID, Sold FROM %1 WHERE G_ID >= ? AND G_ID <= ?").arg(GoneOutTable), shelflife::Start::FromNothing);
    for (qsizetype first = 0; first < goods.size(); first += GoodsPerPart) {
        const qsizetype last = std::min(first + GoodsPerPart, goods.size()) - 1;
        m_db.execute(statement, {goods[first], goods[last]});
        if (progress && !progress(int(last + 1)))
            return false;
    }
    m_db.execute(QStringLiteral("DROP TABLE %1").arg(GoneOutTable));
    transaction.commit();
    return true;
}

} // namespace pk
