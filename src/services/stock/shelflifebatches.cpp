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

const QString ShelfLifeGoods = QStringLiteral("SELECT G_ID FROM B_Goods WHERE isBZQ = 1");

// Goods per statement: small enough for the progress to move, large enough that the
// statements cost little more than one over all goods.
constexpr int GoodsPerPart = 500;

// Everything that went out of the shelf-life goods from `first` to `last`, in base units.
QString goneOut(const SqlDialect &d)
{
    const QString inRange = QStringLiteral("G.isBZQ = 1 AND G.G_ID >= ? AND G.G_ID <= ?");
    return QStringLiteral("SELECT G_ID, sum(Base) AS Sold FROM ("
                          "SELECT S.G_ID, %1 AS Base FROM S_BillFlow S JOIN B_Goods G ON G.G_ID = S.G_ID "
                          "LEFT JOIN B_GoodsCodeBar BG ON BG.G_ID = S.G_ID AND BG.C_ID = S.C_ID "
                          "WHERE S.IOType = -1 AND %3 "
                          "UNION ALL "
                          "SELECT D.G_ID, %2 FROM P_PosDetail D JOIN P_PosMaster M ON M.P_ID = D.P_ID JOIN B_Goods G ON G.G_ID = D.G_ID "
                          "LEFT JOIN B_GoodsCodeBar BG ON BG.G_ID = D.G_ID AND BG.C_ID = D.C_ID "
                          "WHERE M.is_Check = 1 AND %3"
                          ") t GROUP BY G_ID")
        .arg(d.decimalProduct(QStringLiteral("S.Amount"), QStringLiteral("COALESCE(BG.Rate, 1)"), 4),
             d.decimalProduct(QStringLiteral("D.P_Amount"), QStringLiteral("COALESCE(BG.Rate, 1)"), 4), inRange);
}

} // namespace

int ShelfLifeRecount::goodsCount() const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Goods WHERE isBZQ = 1")).toInt();
}

bool ShelfLifeRecount::run(const std::function<bool(int goodsDone)> &progress)
{
    Transaction transaction(m_db);
    QStringList goods;
    QSqlQuery rows = m_db.exec(ShelfLifeGoods + QStringLiteral(" ORDER BY G_ID"));
    while (rows.next())
        goods << rows.value(0).toString();
    const QString statement =
        shelflife::useBatchesStatement(m_db.dialect(), goneOut(m_db.dialect()), shelflife::Start::FromNothing);
    for (qsizetype first = 0; first < goods.size(); first += GoodsPerPart) {
        const qsizetype last = std::min(first + GoodsPerPart, goods.size()) - 1;
        m_db.execute(statement, {goods[first], goods[last], goods[first], goods[last]});
        if (progress && !progress(int(last + 1)))
            return false;
    }
    transaction.commit();
    return true;
}

} // namespace pk
