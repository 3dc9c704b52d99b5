#include "assetdepreciation.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/transaction.h"

#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace pk {

const QString AssetDepreciation::WorkloadMethod = QStringLiteral("Z03");

namespace {

constexpr qint64 UnitsPerCent = Money::Scale / 100;

// amount × multiplier ÷ divisor to the cent, half a cent rounding up; none of them negative.
// The product is kept in 128 bits: a large value times a large workload overflows 64.
Money toTheCent(Money amount, qint64 multiplier, qint64 divisor)
{
    const __int128 numerator = __int128(amount.units()) * multiplier;
    const __int128 denominator = __int128(divisor) * UnitsPerCent;
    return Money::fromUnits(qint64((2 * numerator + denominator) / (2 * denominator)) * UnitsPerCent);
}

// Inserts rows many at a time: a statement per row would cost a round trip per asset on a
// server. Statements of a full batch are prepared once.
class BatchInsert
{
public:
    BatchInsert(Database &db, const QString &table, const QStringList &columns)
        : m_db(db)
        , m_head(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", "))))
        , m_row(QStringLiteral("(?") + QStringLiteral(", ?").repeated(columns.size() - 1) + u')')
    {
    }

    void add(const QVariantList &row)
    {
        m_params += row;
        if (++m_rows == BatchRows)
            flush();
    }

    void finish() { flush(); }

private:
    static constexpr int BatchRows = 500;

    QSqlQuery prepare(int rows) const
    {
        QStringList values(rows, m_row);
        return m_db.prepare(m_head + values.join(QStringLiteral(", ")));
    }

    void flush()
    {
        if (m_rows == 0)
            return;
        if (m_rows == BatchRows) {
            if (!m_full)
                m_full = prepare(BatchRows);
            m_db.run(*m_full, m_params);
        } else {
            QSqlQuery rest = prepare(m_rows);
            m_db.run(rest, m_params);
        }
        m_params.clear();
        m_rows = 0;
    }

    Database &m_db;
    const QString m_head;
    const QString m_row;
    std::optional<QSqlQuery> m_full;
    QVariantList m_params;
    int m_rows = 0;
};

Money moneyOf(const QSqlQuery &row, int column)
{
    return Money::fromVariant(row.value(column)).value_or(Money());
}

} // namespace

Money AssetDepreciation::monthlyCharge(const Figures &asset)
{
    const Money left = asset.net - asset.residual;
    const Money depreciable = asset.worth - asset.residual;
    if (asset.worth.units() <= 0 || left.units() <= 0)
        return {};
    Money due;
    if (asset.workloadMethod) {
        if (asset.totalWorkload.units() <= 0 || asset.workload.units() <= 0)
            return {};
        if (asset.workloadTaken + asset.workload >= asset.totalWorkload)
            return left;
        if (depreciable.units() <= 0)
            return {};
        due = toTheCent(depreciable, asset.workload.units(), asset.totalWorkload.units());
    } else {
        if (asset.lifeMonths <= 0)
            return {};
        const int remaining = asset.lifeMonths - asset.monthsTaken;
        if (remaining <= 1)
            return left;
        if (asset.way == 1)
            due = toTheCent(left, 1, remaining);
        else if (depreciable.units() > 0)
            due = toTheCent(depreciable, 1, asset.lifeMonths);
    }
    return std::min(due, left);
}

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
    // The rows this run writes are the ones numbered after it began.
    const QVariant lastBefore = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(Aut_ID), 0) FROM F_CapitalDepreciation"));

    QSqlQuery assets = m_db.exec(
        QStringLiteral("SELECT A.C_ID, A.ZJ_ID, A.ZJWay, A.C_Worth, A.C_OldWorth, A.C_PareWorth, A.C_LeaveWorth, A.C_UserMonth, "
                       "A.C_JTMonthNum, A.C_WorkNum, A.C_WorkTotal, "
                       "CASE WHEN A.ZJ_ID = ? THEN (SELECT sum(W.WorkNum) FROM F_CapitalDepreciation W WHERE W.C_ID = A.C_ID) END "
                       "FROM F_Capital A "
                       "WHERE A.is_Stop = 0 AND COALESCE(A.ZJ_ID, '') <> '' AND A.C_IDate < ? "
                       "AND NOT EXISTS (SELECT 1 FROM F_CapitalDepreciation D WHERE D.C_ID = A.C_ID AND D.Period = ?)"),
        {WorkloadMethod, monthBegins, period});
    // Read to the end before writing: the query reads the table the charges go to.
    struct Charge
    {
        QVariant asset;
        Money amount;
        Money workload;
        Money accumulated;
        Money net;
    };
    std::vector<Charge> due;
    while (assets.next()) {
        Figures asset;
        asset.workloadMethod = assets.value(1).toString() == WorkloadMethod;
        asset.way = assets.value(2).toInt();
        asset.worth = moneyOf(assets, 3);
        asset.net = moneyOf(assets, 5);
        asset.residual = moneyOf(assets, 6);
        asset.lifeMonths = assets.value(7).toInt();
        asset.monthsTaken = assets.value(8).toInt();
        asset.workload = moneyOf(assets, 9);
        asset.totalWorkload = moneyOf(assets, 10);
        asset.workloadTaken = moneyOf(assets, 11);
        const Money charge = monthlyCharge(asset);
        if (charge.units() > 0)
            due.push_back({assets.value(0), charge, asset.workloadMethod ? asset.workload : Money(), moneyOf(assets, 4) + charge,
                           asset.net - charge});
    }
    if (due.empty())
        return 0;

    BatchInsert charges(m_db, QStringLiteral("F_CapitalDepreciation"),
                        {QStringLiteral("Period"), QStringLiteral("C_ID"), QStringLiteral("Amount"), QStringLiteral("WorkNum"),
                         QStringLiteral("C_OldWorth"), QStringLiteral("C_PareWorth")});
    for (const Charge &charge : due)
        charges.add({period, charge.asset, QVariant::fromValue(charge.amount), QVariant::fromValue(charge.workload),
                     QVariant::fromValue(charge.accumulated), QVariant::fromValue(charge.net)});
    charges.finish();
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
