#include "posendday.h"

#include "posreports.h"

#include "services/stock/shelflifebatches.h"

#include "core/database.h"
#include "core/transaction.h"

#include <QSqlQuery>

#include <optional>

namespace pk {

const QString PosEndDay::AnotherRunGoingOn = QStringLiteral("其他电脑正在日结或正在修改前台单据，请稍后再日结！");
const QString PosEndDay::Failed = QStringLiteral("日结出错!--");
const QString PosEndDay::NothingToClose = QStringLiteral("没有需要日结的数据！");
const QString PosEndDay::Finished = QStringLiteral("日结完成");

namespace {

// The receipts a run claimed, with the till that gives their store.
const QString ClaimedReceipts = QStringLiteral("P_PosMaster M JOIN P_Machine ma ON ma.M_ID = M.MachineID");

QString wayOfReceipt()
{
    return pos::takingsWay(QStringLiteral("M.W_ID"));
}

// The voucher a receipt belongs to: its day as "YYMMDD", its payment way and its store.
QString voucherOfReceipt(const SqlDialect &dialect)
{
    return QStringLiteral("%1 || %2 || ma.StoreID").arg(dialect.compactDate(QStringLiteral("M.P_Date")), wayOfReceipt());
}

QString shown(const QVariant &code)
{
    return code.isNull() ? QStringLiteral("（空）") : QStringLiteral("“%1”").arg(code.toString());
}

} // namespace

PosEndDay::Result PosEndDay::run(const Options &options, const std::function<bool(int stepsDone)> &progress)
{
    Result result;
    std::optional<Transaction> transaction;
    int run = 0;
    try {
        transaction.emplace(m_db);
        result.receipts = claimOpenReceipts(options, run);
    } catch (const DbError &e) {
        // Another run holds the receipts (or, on SQLite, the database) longer than a lock wait lasts.
        if (e.kind() == DbErrorKind::Busy)
            throw PosEndDayRefused(AnotherRunGoingOn);
        throw;
    }
    if (result.receipts == 0)
        return result; // the run's number goes with the transaction
    const std::function<void()> steps[] = {
        [&] {
            refuseUnknownTills(run);
            refuseWaysWithoutAccount(run);
        },
        [&] { result.newVouchers = writeVouchers(run); },
        [&] { addTakingsToAccounts(run); },
        [&] { writeGoodsLines(run, options.amountDecimals); },
        [&] { useShelfLifeBatches(run); },
    };
    int done = 1;
    for (const auto &step : steps) {
        if (progress && !progress(done))
            return Result{0, 0, true};
        step();
        ++done;
    }
    if (progress && !progress(done))
        return Result{0, 0, true};
    transaction->commit();
    return result;
}

// The run's number goes into every open receipt; the later steps post exactly these, while
// receipts the tills add meanwhile wait for the next run. On PostgreSQL a second run waits here
// until the first has committed and then finds only what the first left.
int PosEndDay::claimOpenReceipts(const Options &options, int &run)
{
    run = m_db.scalar(QStringLiteral("INSERT INTO P_PosEndDayRun (RunTime, Operator) VALUES (?, ?) RETURNING Aut_ID"),
                      {options.runTime, options.operatorName.left(20)})
              .toInt();
    return m_db.execute(QStringLiteral("UPDATE P_PosMaster SET is_Check = 1, EndDayRun = ? WHERE is_Check = 0"), {run});
}

// A receipt without a known till has no store to be posted to.
void PosEndDay::refuseUnknownTills(int run) const
{
    QSqlQuery unknown = m_db.exec(QStringLiteral("SELECT DISTINCT M.MachineID FROM P_PosMaster M LEFT JOIN P_Machine ma ON ma.M_ID = M.MachineID "
                                                 "WHERE M.EndDayRun = ? AND ma.M_ID IS NULL ORDER BY M.MachineID"),
                                  {run});
    if (unknown.next())
        throw PosEndDayRefused(QStringLiteral("收银机%1不在POS机器资料中，无法确定它的小票属于哪个仓库！").arg(shown(unknown.value(0))));
}

// The takings of a payment way go to its account: a way that is unknown, has no account or
// names an account that does not exist stops the run.
void PosEndDay::refuseWaysWithoutAccount(int run) const
{
    QSqlQuery ways = m_db.exec(QStringLiteral("SELECT DISTINCT %1, KW.W_ID, KW.W_Name, KW.B_ID FROM P_PosMaster M "
                                              "LEFT JOIN B_KuanWay KW ON KW.W_ID = %1 LEFT JOIN B_Bank B ON B.B_ID = KW.B_ID "
                                              "WHERE M.EndDayRun = ? AND B.B_ID IS NULL ORDER BY 1")
                                   .arg(wayOfReceipt()),
                               {run});
    if (!ways.next())
        return;
    if (ways.value(1).isNull())
        throw PosEndDayRefused(QStringLiteral("收款方式%1不在收付款方式资料中，它的收款没有对应的帐户！").arg(shown(ways.value(0))));
    const QString way = QStringLiteral("“%1”（%2）").arg(ways.value(2).toString(), ways.value(1).toString());
    if (ways.value(3).isNull() || ways.value(3).toString().isEmpty())
        throw PosEndDayRefused(QStringLiteral("收款方式%1没有指定默认帐户！").arg(way));
    throw PosEndDayRefused(QStringLiteral("收款方式%1的默认帐户%2不存在！").arg(way, shown(ways.value(3))));
}

// A voucher that an earlier run made for the same day, store and way is kept as it is.
int PosEndDay::writeVouchers(int run) const
{
    const QString way = wayOfReceipt();
    return m_db.execute(QStringLiteral("INSERT INTO P_PosEndDayMaster (P_ID, P_Date, W_ID, StoreID, B_ID, GathType) "
                                       "SELECT %1, %2, %3, ma.StoreID, KW.B_ID, KW.W_Name FROM %4 JOIN B_KuanWay KW ON KW.W_ID = %3 "
                                       "WHERE M.EndDayRun = ? GROUP BY %1, %2, %3, ma.StoreID, KW.B_ID, KW.W_Name "
                                       "ON CONFLICT (P_ID) DO NOTHING")
                            .arg(voucherOfReceipt(m_db.dialect()), m_db.dialect().dateOf(QStringLiteral("M.P_Date")), way, ClaimedReceipts),
                        {run});
}

// Each account gets the amounts due of the receipts paid in its ways.
void PosEndDay::addTakingsToAccounts(int run) const
{
    const QString takingsOfRun = QStringLiteral("P_PosMaster M JOIN B_KuanWay KW ON KW.W_ID = %1 WHERE M.EndDayRun = ?").arg(wayOfReceipt());
    const QString added = m_db.dialect().decimalSum(
        QStringLiteral("COALESCE(MoneySum, 0)"),
        QStringLiteral("(SELECT COALESCE(sum(M.Total), 0) FROM %1 AND KW.B_ID = B_Bank.B_ID)").arg(takingsOfRun));
    m_db.execute(QStringLiteral("UPDATE B_Bank SET MoneySum = %1 WHERE B_ID IN (SELECT KW.B_ID FROM %2)").arg(added, takingsOfRun), {run, run});
}

// The lines per voucher, goods, unit and discount rate. A line takes the receipt's discount
// when it has no discount of its own or a different one, unless bZJ keeps it off; its amount
// is rounded to the host's places before the lines are summed.
void PosEndDay::writeGoodsLines(int run, int decimals) const
{
    const SqlDialect &d = m_db.dialect();
    const QString lineAmount = d.decimalProduct(
        QStringLiteral("D.Total"),
        QStringLiteral("CASE WHEN (D.disCount = 1 OR D.disCount <> M.Discount) AND D.bZJ = 0 THEN M.Discount ELSE 1 END"), decimals);
    const auto average = [&d](const QString &column) {
        return d.decimalQuotient(QStringLiteral("sum(%1)").arg(column), QStringLiteral("NULLIF(count(%1), 0)").arg(column), 4);
    };
    // The voucher of each receipt is worked out once, not once per line.
    m_db.execute(QStringLiteral("WITH receipts AS MATERIALIZED (SELECT M.P_ID, M.Discount, %3 AS Voucher FROM %5 WHERE M.EndDayRun = ?) "
                                "INSERT INTO P_PosEndDayDetail (P_ID, G_ID, C_ID, Price, P_Price, P_Amount, disCount, Total) "
                                "SELECT Voucher, G_ID, C_ID, %1, %2, sum(P_Amount), disCount, sum(LineTotal) FROM ("
                                "SELECT M.Voucher, D.G_ID, D.C_ID, D.Price, D.P_Price, D.P_Amount, D.disCount, %4 AS LineTotal "
                                "FROM receipts M JOIN P_PosDetail D ON D.P_ID = M.P_ID"
                                ") t GROUP BY Voucher, G_ID, C_ID, disCount")
                     .arg(average(QStringLiteral("Price")), average(QStringLiteral("P_Price")), voucherOfReceipt(d), lineAmount,
                          ClaimedReceipts),
                 {run});
}

// Shelf-life goods sold leave their stock-in batches oldest first (see shelflife).
void PosEndDay::useShelfLifeBatches(int run) const
{
    const SqlDialect &d = m_db.dialect();
    const QString sold = QStringLiteral("SELECT D.G_ID, sum(%1) AS Sold FROM P_PosMaster M JOIN P_PosDetail D ON D.P_ID = M.P_ID "
                                        "JOIN B_Goods G ON G.G_ID = D.G_ID LEFT JOIN B_GoodsCodeBar BG ON BG.G_ID = D.G_ID AND BG.C_ID = D.C_ID "
                                        "WHERE M.EndDayRun = ? AND G.isBZQ = 1 GROUP BY D.G_ID")
                             .arg(d.decimalProduct(QStringLiteral("D.P_Amount"), QStringLiteral("COALESCE(BG.Rate, 1)"), 4));
    m_db.execute(shelflife::useBatchesStatement(d, sold, shelflife::Start::FromUsed), {run});
}

} // namespace pk
