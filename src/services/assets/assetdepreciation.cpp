#include "assetdepreciation.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/transaction.h"

namespace pk {

const QString AssetDepreciation::WorkloadMethod = QStringLiteral("Z03");

namespace {

// The month's charges, written in one statement (parameters: the workload method twice, the
// first day of the month, the month twice). The figures of the assets not charged in the
// month are read once, in ten-thousandths, and the charges worked out from them once: both
// are kept apart (materialized), as otherwise every use of a column above would work it
// out again. The charges are written in the order of the assets: the sort takes every
// asset's figures before the first charge is written, so that the look-ups into the
// charges table never pass over the rows this statement adds (a server reads a materialized
// part only as far as it is asked to, and a plan made while the table was empty scans it).
QString chargeStatement(const SqlDialect &sql)
{
    const auto units = [&sql](const QString &decimal) { return QStringLiteral("COALESCE(%1, 0)").arg(sql.decimalUnits(decimal)); };
    // To the cent: ten-thousandths divided by 100 × the divisor, then back to ten-thousandths.
    const auto toTheCent = [&sql](const QString &amount, const QString &multiplier, const QString &divisor) -> QString {
        return sql.mulDivRounded(amount, multiplier, QStringLiteral("(%1) * 100").arg(divisor)) + QStringLiteral(" * 100");
    };
    const QString figures = QStringLiteral(
        "SELECT A.C_ID, CASE WHEN A.ZJ_ID = ? THEN 1 ELSE 0 END AS isWorkload, A.ZJWay AS way, %1 AS worth, %2 AS accumulated, "
        "%3 AS net, %4 AS residual, COALESCE(A.C_UserMonth, 0) AS lifeMonths, COALESCE(A.C_JTMonthNum, 0) AS monthsTaken, "
        "%5 AS workload, %6 AS totalWorkload, "
        "CASE WHEN A.ZJ_ID = ? THEN %7 ELSE 0 END AS workloadTaken "
        "FROM F_Capital A "
        "WHERE A.is_Stop = 0 AND COALESCE(A.ZJ_ID, '') <> '' AND A.C_IDate < ? "
        "AND NOT EXISTS (SELECT 1 FROM F_CapitalDepreciation D WHERE D.C_ID = A.C_ID AND D.Period = ?)")
        .arg(units(QStringLiteral("A.C_Worth")), units(QStringLiteral("A.C_OldWorth")), units(QStringLiteral("A.C_PareWorth")),
             units(QStringLiteral("A.C_LeaveWorth")), units(QStringLiteral("A.C_WorkNum")), units(QStringLiteral("A.C_WorkTotal")),
             units(QStringLiteral("(SELECT sum(W.WorkNum) FROM F_CapitalDepreciation W WHERE W.C_ID = A.C_ID)")));
    const QString dues = QStringLiteral(
        "SELECT C_ID, isWorkload, workload, accumulated, net, net - residual AS aboveResidual, CASE "
        "WHEN worth <= 0 OR net <= residual THEN 0 "
        "WHEN isWorkload = 1 THEN CASE "
        "  WHEN totalWorkload <= 0 OR workload <= 0 THEN 0 "
        "  WHEN workloadTaken + workload >= totalWorkload THEN net - residual "
        "  WHEN worth <= residual THEN 0 "
        "  ELSE %1 END "
        "WHEN lifeMonths <= 0 THEN 0 "
        "WHEN lifeMonths - monthsTaken <= 1 THEN net - residual "
        "WHEN way = 1 THEN %2 "
        "WHEN worth <= residual THEN 0 "
        "ELSE %3 END AS due "
        "FROM figures")
        .arg(toTheCent(QStringLiteral("worth - residual"), QStringLiteral("workload"), QStringLiteral("totalWorkload")),
             toTheCent(QStringLiteral("net - residual"), QStringLiteral("1"), QStringLiteral("lifeMonths - monthsTaken")),
             toTheCent(QStringLiteral("worth - residual"), QStringLiteral("1"), QStringLiteral("lifeMonths")));
    const QString charges = QStringLiteral("SELECT C_ID, isWorkload, workload, accumulated, net, "
                                           "CASE WHEN due < aboveResidual THEN due ELSE aboveResidual END AS charge FROM (%1) dues")
                                .arg(dues);
    return QStringLiteral("WITH figures AS MATERIALIZED (%1), charges AS MATERIALIZED (%6) "
                          "INSERT INTO F_CapitalDepreciation (Period, C_ID, Amount, WorkNum, C_OldWorth, C_PareWorth) "
                          "SELECT CAST(? AS INTEGER), C_ID, %2, CASE WHEN isWorkload = 1 THEN %3 ELSE 0 END, %4, %5 "
                          "FROM charges WHERE charge > 0 ORDER BY C_ID")
        .arg(figures, sql.decimalFromUnits(QStringLiteral("charge")), sql.decimalFromUnits(QStringLiteral("workload")),
             sql.decimalFromUnits(QStringLiteral("accumulated + charge")), sql.decimalFromUnits(QStringLiteral("net - charge")), charges);
}

} // namespace

std::optional<AssetDepreciation::Estimate> AssetDepreciation::estimate(Money worth, int months)
{
    if (months <= 0)
        return std::nullopt;
    const qint64 wholeUnits = worth.units() / (qint64(months) * Money::Scale); // truncated toward zero
    return Estimate{Money::fromUnits((2 * Money::Scale + months) / (2 * qint64(months))), Money::fromUnits(wholeUnits * Money::Scale)};
}

int AssetDepreciation::periodOf(const QDate &day)
{
    return day.year() * 100 + day.month();
}

int AssetDepreciation::MP_JTCapital(const QDate &today)
{
    const int period = periodOf(today);
    const QDate monthBegins(today.year(), today.month(), 1);

    Transaction transaction(m_db);
    // Nobody edits an asset between reading its figures and writing its charge, and two
    // programs never charge one month together.
    if (const QString lock = m_db.dialect().lockTableAgainstWriters(m_db.quote(QStringLiteral("F_Capital"))); !lock.isEmpty())
        m_db.exec(lock);
    if (const QString noCompilation = m_db.dialect().withoutPlanCompilation(); !noCompilation.isEmpty())
        m_db.exec(noCompilation);
    // The rows this run writes are the ones numbered after it began.
    const QVariant lastBefore = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(Aut_ID), 0) FROM F_CapitalDepreciation"));

    const int charged = m_db.execute(chargeStatement(m_db.dialect()), {WorkloadMethod, WorkloadMethod, monthBegins, period, period});
    if (charged == 0)
        return 0;
    // The row versions are raised here, as the cached result sets raise them, so that the
    // trigger has no second write to make for every asset.
    m_db.execute(QStringLiteral("UPDATE F_Capital SET C_OldWorth = D.C_OldWorth, C_PareWorth = D.C_PareWorth, "
                                "C_JTMonthNum = F_Capital.C_JTMonthNum + 1, "
                                "C_WorkNum = CASE WHEN F_Capital.ZJ_ID = ? THEN 0 ELSE F_Capital.C_WorkNum END, "
                                "is_Cite = 1, RowVer = F_Capital.RowVer + 1 "
                                "FROM F_CapitalDepreciation D WHERE D.Aut_ID > ? AND D.C_ID = F_Capital.C_ID"),
                 {WorkloadMethod, lastBefore});
    transaction.commit();
    return 1;
}

void AssetDepreciation::openCharges(Dataset &charges, int period) const
{
    charges.open(QStringLiteral("SELECT D.Period, D.C_ID, C.C_CardID, C.C_Name, D.Amount, D.WorkNum, D.C_OldWorth, D.C_PareWorth "
                                "FROM F_CapitalDepreciation D INNER JOIN F_Capital C ON C.C_ID = D.C_ID "
                                "WHERE D.Period = ? ORDER BY D.C_ID"),
                 {period});
}

} // namespace pk
