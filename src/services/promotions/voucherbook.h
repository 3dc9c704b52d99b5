#pragma once

#include "core/money.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace pk {

class Database;

// The shopping vouchers of a batch, as the tills will accept them.
class VoucherBook
{
public:
    explicit VoucherBook(Database &db) : m_db(db) {}

    // How many vouchers of `perVoucher` a batch of `total` hands out: the whole vouchers
    // that fit, counted exactly (0.3 in vouchers of 0.1 is three). 0 unless both are positive.
    static qint64 voucherCount(Money total, Money perVoucher);

    // The number of the `index`-th voucher: the prefix, then the first number counted on,
    // at least as wide as the first number was typed (98, 99, 100 ...).
    static QString voucherNumber(const QString &prefix, const QString &firstNumber, qint64 index);
    // Nothing when the first number is not a number.
    static std::optional<qint64> parseFirstNumber(const QString &firstNumber);

    bool hasVouchers(const QString &batch) const;
    // One voucher per piece, in one transaction; `progress` (pieces done) may ask to stop
    // by returning false, which leaves nothing behind. Throws DbError (a number taken).
    bool generate(const QString &batch, const QString &prefix, const QString &firstNumber, qint64 count, const Money &value,
                  const QDateTime &expiry, const std::function<bool(qint64)> &progress = {});
    // The batch and its vouchers.
    void removeBatch(const QString &batch);

private:
    Database &m_db;
};

} // namespace pk
