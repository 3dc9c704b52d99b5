/*
 * Builds the SQL, with bound values, that the POS forms read receipts (P_PosMaster), their payment
 * parts (P_PosMasterGath), shifts (P_Money) and open end-of-day groups with. Each function returns
 * a Statement whose params follow the order of its '?' placeholders. soldBetween appends its date
 * and cashier values straight to that list, so it is called before any later value is appended.
 * takingsWay supplies the payment way a receipt's takings count under, and the SqlDialect supplies
 * the parts that differ between engines.
 */
#include "posreports.h"

#include "core/sqldialect.h"

namespace pk::pos {

namespace {

// Receipts of whole days: the end day counts to its last second.
QString soldBetween(const QString &alias, QDate from, QDate to, std::optional<int> cashier, QVariantList &params)
{
    // The range is half-open, ending at midnight after `to`: with from and to on the same day the
    // bounds are that day and the next, so every receipt of that day matches, up to its last
    // second.
    params << QVariant(from) << QVariant(to.addDays(1));
    // The alias is put before each column, and arg fills every %1: an empty alias serves a query
    // on one table, "M." serves a join.
    QString condition = QStringLiteral("%1P_Date >= ? AND %1P_Date < ?").arg(alias);
    if (cashier) {
        // The cashier value goes after the two dates, matching the order of the placeholders.
        condition += QStringLiteral(" AND %1O_ID = ?").arg(alias);
        params << *cashier;
    }
    return condition;
}

} // namespace

QString takingsWay(const QString &wayColumn)
{
    // wayColumn is pasted into the SQL text three times, so callers pass a column expression and
    // never a value.
    return QStringLiteral("CASE WHEN %1 = 'CZID' THEN 'S99998' ELSE %1 END").arg(wayColumn);
}

Statement takingsTotals(QDate from, QDate to, std::optional<int> cashier)
{
    Statement s;
    // An empty alias, because this query reads P_PosMaster alone.
    const QString where = soldBetween(QString(), from, to, cashier, s.params);
    s.sql = QStringLiteral("SELECT sum(Total) AS Total, sum(GathTotal) AS GathTotal, sum(ReturnTotal) AS ReturnTotal "
                           "FROM P_PosMaster WHERE %1")
                .arg(where);
    return s;
}

Statement takingsByWay(QDate from, QDate to, std::optional<int> cashier)
{
    Statement s;
    const QString where = soldBetween(QStringLiteral("M."), from, to, cashier, s.params);
    // Joining on takingsWay lists stored-value receipts under the way S99998. Rows are grouped by
    // way name and ordered by the smallest W_ID in each group.
    s.sql = QStringLiteral("SELECT '单项收费' AS Rmemo, W.W_Name, sum(M.Total) AS Total, sum(M.GathTotal) AS GathTotal, "
                           "sum(M.ReturnTotal) AS ReturnTotal FROM P_PosMaster M JOIN B_KuanWay W ON W.W_ID = %1 "
                           "WHERE %2 GROUP BY W.W_Name ORDER BY min(W.W_ID)")
                .arg(takingsWay(QStringLiteral("M.W_ID")), where);
    return s;
}

Statement mixedPayments(QDate from, QDate to, std::optional<int> cashier)
{
    Statement s;
    const QString where = soldBetween(QStringLiteral("M."), from, to, cashier, s.params);
    // Keeps parts that carry a way id, and the voucher parts picked out by name.
    s.sql = QStringLiteral("SELECT P.RMemo, P.WName, sum(P.Money) AS GathMoney FROM P_PosMasterGath P "
                           "JOIN P_PosMaster M ON M.P_ID = P.P_ID WHERE %1 AND (P.W_ID IS NOT NULL OR P.WName = ?) "
                           "GROUP BY P.RMemo, P.WName ORDER BY P.RMemo, P.WName")
                .arg(where);
    // Appended after soldBetween's values because the WName placeholder comes after the WHERE text
    // in the SQL.
    s.params << VoucherPayment;
    return s;
}

Statement shiftsOfDay(QDate day)
{
    // The same half-open range: shifts whose BDTime falls within the day.
    return {QStringLiteral("SELECT * FROM P_Money WHERE BDTime >= ? AND BDTime < ? ORDER BY Aut_ID"), {QVariant(day), QVariant(day.addDays(1))}};
}

Statement shift(int shiftNumber)
{
    return {QStringLiteral("SELECT * FROM P_Money WHERE Aut_ID = ?"), {shiftNumber}};
}

Statement shiftReceipts(const SqlDialect &dialect, int shiftNumber)
{
    // decimalDifference comes from the dialect, so received less change is worked out the same way
    // on both engines.
    return {QStringLiteral("SELECT P_ID, P_Date, Discount, Total, GathTotal, ReturnTotal, %1 AS STotal FROM P_PosMaster "
                           "WHERE ClassID = ? ORDER BY P_Date, P_ID")
                .arg(dialect.decimalDifference(QStringLiteral("GathTotal"), QStringLiteral("ReturnTotal"))),
            {shiftNumber}};
}

Statement shiftVouchers(int shiftNumber)
{
    return {QStringLiteral("SELECT P_ID, RMemo, WName, Money AS TMoney FROM P_PosMasterGath WHERE WName = ? AND ClassID = ? "
                           "ORDER BY P_ID, RMemo"),
            {VoucherPayment, shiftNumber}};
}

Statement shiftMoneyList(const SqlDialect &dialect, int shiftNumber)
{
    const QString kept = dialect.decimalDifference(QStringLiteral("M.GathTotal"), QStringLiteral("M.ReturnTotal"));
    // Two branches added together. The first holds single-way receipts, excluding the mixed way
    // S99999, each counted at received less change. The second holds the parts of mixed payments.
    // Voucher parts are left out, and a NULL WName is kept explicitly because `<>` alone would
    // drop it. The LEFT JOIN falls back to the part's own W_ID and WName when no B_KuanWay row
    // matches. Rows with no W_ID sort last. The params follow the four placeholders: shift,
    // MixedPaymentWay, shift, VoucherPayment.
    return {QStringLiteral("SELECT W_ID, W_Name, count(*) AS BS, sum(Amount) AS GathTotal FROM ("
                           "SELECT W.W_ID, W.W_Name, %1 AS Amount FROM P_PosMaster M JOIN B_KuanWay W ON W.W_ID = %2 "
                           "WHERE M.ClassID = ? AND M.W_ID <> ? "
                           "UNION ALL "
                           "SELECT COALESCE(W.W_ID, P.W_ID), COALESCE(W.W_Name, P.WName), P.Money FROM P_PosMasterGath P "
                           "LEFT JOIN B_KuanWay W ON W.W_ID = P.W_ID WHERE P.ClassID = ? AND (P.WName IS NULL OR P.WName <> ?)"
                           ") t GROUP BY W_ID, W_Name ORDER BY CASE WHEN W_ID IS NULL THEN 1 ELSE 0 END, W_ID, W_Name")
                .arg(kept, takingsWay(QStringLiteral("M.W_ID"))),
            {shiftNumber, MixedPaymentWay, shiftNumber, VoucherPayment}};
}

Statement openEndOfDayGroups(const SqlDialect &dialect)
{
    const QString day = dialect.dateOf(QStringLiteral("M.P_Date"));
    const QString way = takingsWay(QStringLiteral("M.W_ID"));
    // Covers only unclosed receipts (is_Check = 0), grouped by calendar day, by the store of the
    // receipt's till and by takings way. The LEFT JOINs keep receipts whose till, store or way has
    // no row; these show a NULL id or name. ORDER BY 1, 2, 4 sorts by day, store and way.
    return {QStringLiteral("SELECT %1 AS P_Date, ma.StoreID, S.S_Name, %2 AS W_ID, KW.W_Name, count(*) AS Receipts, sum(M.Total) AS Total "
                           "FROM P_PosMaster M LEFT JOIN P_Machine ma ON ma.M_ID = M.MachineID "
                           "LEFT JOIN B_Store S ON S.StoreID = ma.StoreID LEFT JOIN B_KuanWay KW ON KW.W_ID = %2 "
                           "WHERE M.is_Check = 0 GROUP BY %1, ma.StoreID, S.S_Name, %2, KW.W_Name ORDER BY 1, 2, 4")
                .arg(day, way),
            {}};
}

} // namespace pk::pos
