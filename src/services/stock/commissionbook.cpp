/*
 * Reads and writes the salesperson commission kept in the first row of B_YWTC, the one with the
 * lowest Aut_ID. read and save find it with the same query, and no other row is read or changed.
 */
#include "commissionbook.h"

#include "core/database.h"
#include "core/transaction.h"

#include <QSqlQuery>

namespace pk {

namespace {

const QString FirstRow = QStringLiteral("SELECT Aut_ID, isType, SumPer, AmountPer FROM B_YWTC ORDER BY Aut_ID LIMIT 1");

} // namespace

CommissionSettings CommissionBook::read() const
{
    CommissionSettings settings;
    QSqlQuery row = m_db.exec(FirstRow);
    if (row.next()) {
        // Any non-zero isType means a rate of the sales amount.
        settings.onSalesAmount = row.value(1).toInt() != 0;
        // Where fromVariant gives no value, the setting reads as zero.
        settings.salesRatePercent = Money::fromVariant(row.value(2)).value_or(Money());
        settings.amountPerUnit = Money::fromVariant(row.value(3)).value_or(Money());
    }
    return settings;
}

void CommissionBook::save(const CommissionSettings &settings)
{
    Transaction transaction(m_db);
    const QVariantList values{settings.onSalesAmount, QVariant::fromValue(settings.salesRatePercent),
                              QVariant::fromValue(settings.amountPerUnit)};
    // The row is looked for inside the transaction, so the choice between UPDATE and INSERT and
    // the write itself are committed together.
    QSqlQuery row = m_db.exec(FirstRow);
    if (row.next())
        m_db.execute(QStringLiteral("UPDATE B_YWTC SET isType = ?, SumPer = ?, AmountPer = ? WHERE Aut_ID = ?"),
                     values + QVariantList{row.value(0)});
    else
        m_db.execute(QStringLiteral("INSERT INTO B_YWTC (isType, SumPer, AmountPer) VALUES (?, ?, ?)"), values);
    transaction.commit();
}

} // namespace pk
