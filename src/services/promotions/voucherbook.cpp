/*
 * Works out how many vouchers a batch holds and how each is numbered, and writes or deletes a
 * batch's vouchers in P_BuyTicketDetail. generate inserts the vouchers one by one with a single
 * prepared statement inside one transaction, numbering each through voucherNumber.
 */
#include "voucherbook.h"

#include "core/codes.h"
#include "core/database.h"
#include "core/transaction.h"

#include <QSqlQuery>

namespace pk {

qint64 VoucherBook::voucherCount(Money total, Money perVoucher)
{
    if (total.units() <= 0 || perVoucher.units() <= 0)
        return 0;
    // Integer division of the amounts in units drops the remainder: 1.00 in vouchers of 0.30 gives
    // 3.
    return total.units() / perVoucher.units();
}

QString VoucherBook::voucherNumber(const QString &prefix, const QString &firstNumber, qint64 index)
{
    // A first number that does not parse counts from 0.
    const qint64 first = parseFirstNumber(firstNumber).value_or(0);
    // Padded to the typed width: "098" with index 2 gives "100", and "0098" gives "0100".
    return prefix + zeroPad(int(firstNumber.size()), QString::number(first + index));
}

std::optional<qint64> VoucherBook::parseFirstNumber(const QString &firstNumber)
{
    bool ok = false;
    const qint64 n = firstNumber.toLongLong(&ok);
    // Rejects surrounding spaces, which toLongLong alone would accept.
    if (!ok || n < 0 || firstNumber.trimmed() != firstNumber)
        return std::nullopt;
    return n;
}

bool VoucherBook::hasVouchers(const QString &batch) const
{
    return m_db.exists(QStringLiteral("SELECT 1 FROM P_BuyTicketDetail WHERE BT_ID = ?"), {batch});
}

bool VoucherBook::generate(const QString &batch, const QString &prefix, const QString &firstNumber, qint64 count, const Money &value,
                           const QDateTime &expiry, const std::function<bool(qint64)> &progress)
{
    Transaction transaction(m_db);
    QSqlQuery insert = m_db.prepare(QStringLiteral(
        "INSERT INTO P_BuyTicketDetail (BT_ID, TNo, TMoney, ETime, isUse, isStop) VALUES (?, ?, ?, ?, 0, 0)"));
    for (qint64 i = 0; i < count; ++i) {
        m_db.run(insert, {batch, voucherNumber(prefix, firstNumber, i), QVariant::fromValue(value), expiry});
        // Asks every 500 vouchers. A false answer returns before commit.
        if (progress && (i + 1) % 500 == 0 && !progress(i + 1))
            return false; // the transaction rolls back
    }
    transaction.commit();
    return true;
}

void VoucherBook::removeBatch(const QString &batch)
{
    Transaction transaction(m_db);
    // The vouchers are deleted before their batch, both in the same transaction.
    m_db.execute(QStringLiteral("DELETE FROM P_BuyTicketDetail WHERE BT_ID = ?"), {batch});
    m_db.execute(QStringLiteral("DELETE FROM P_BuyTicket WHERE BT_ID = ?"), {batch});
    transaction.commit();
}

} // namespace pk
