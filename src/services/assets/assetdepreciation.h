#pragma once

#include "core/money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace pk {

class Database;
class Dataset;

// The monthly depreciation of the fixed assets (`MP_JTCapital`) and the rules it follows.
//
// The period is a calendar month, written YYYYMM. A run charges every asset that is due
// and records each charge in F_CapitalDepreciation (asset, period, amount, workload, and
// the accumulated depreciation and net value after it), so a month is charged once: a
// second run in the same month finds nothing due. An asset is due when
//  - it is in use (is_Stop = 0) and has not been charged this month,
//  - it entered the books (C_IDate) before the month began: an asset starts depreciating in
//    the month after it was acquired,
//  - it has a method (ZJ_ID) and a value (C_Worth > 0), and its net value is still above
//    its expected residual value; an asset that has reached it stops.
// The charge, to the cent (half a cent rounds up):
//  - method 'Z03' (workload): (original value - residual) x the month's workload ÷ the
//    expected total workload, and what is left once the workload charged reaches the
//    expected total; the month's workload (C_WorkNum) is cleared by the run;
//  - ZJWay 0: (original value - residual) ÷ expected months;
//  - ZJWay 1: (net value - residual) ÷ months remaining (expected months - months taken).
// Never more than what is left above the residual value; and in the last month of the
// expected life (for either ZJWay) exactly what is left, so that the cents lost to
// rounding are taken too and the asset ends at its residual value. Nothing is charged
// without an expected life (or total workload), and a charge of nothing is no charge.
// Each charge adds to C_OldWorth, lowers C_PareWorth, counts a month in C_JTMonthNum and
// sets is_Cite (the asset can no longer be deleted).
//
// The charges are worked out by the database, in one statement for all assets, in whole
// ten-thousandths of the currency (exact on both engines, see SqlDialect::decimalUnits).
class AssetDepreciation
{
public:
    // The workload method "工作量法".
    static const QString WorkloadMethod;

    explicit AssetDepreciation(Database &db) : m_db(db) {}

    // The record's estimate when the expected life is entered: the monthly rate 1 ÷ months
    // (a fraction, to four places) and the amount value ÷ months with the fraction of the
    // currency unit dropped (10000 over 36 months: 277). Nothing without a life in months.
    struct Estimate
    {
        Money rate;
        Money amount;
    };
    static std::optional<Estimate> estimate(Money worth, int months);

    // The month `day` lies in (YYYYMM).
    static int periodOf(const QDate &day);

    // Charges every asset due in the month of `today`, all in one transaction; other
    // programs cannot change the assets meanwhile. The answer (the procedure's "Result"):
    // 1 when something was charged, 0 when nothing was due. Throws DbError, and then
    // nothing is charged.
    int MP_JTCapital(const QDate &today);

    // The charges of a month with the assets' names, in the order of the asset codes.
    void openCharges(Dataset &charges, int period) const;

private:
    Database &m_db;
};

} // namespace pk
