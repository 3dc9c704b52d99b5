/*
 * Corrects and confirms a shift's takings in P_Money. correct and confirm each open a Transaction,
 * lock the shift row through lockedRow, check its flags, and recompute the figures from the row
 * and the shift's receipts. writeFigures then writes them, guarded by is_Check = 0. confirm also
 * adds the difference to the chosen B_Bank balance. Every failure throws before commit, so either
 * everything is written or nothing is.
 */
#include "shifttakings.h"

#include "posreports.h"

#include "core/database.h"
#include "core/transaction.h"

#include <QSqlQuery>

namespace pk {

const QString ShiftTakings::Confirmed = QStringLiteral("确认后不可以修正和修改！");
const QString ShiftTakings::NotHandedOver = QStringLiteral("此班次，收银员还没有交班，不可以确认！");

namespace {

Money moneyOf(const QVariant &value)
{
    // A NULL sum becomes zero Money, so a shift with no receipts or vouchers shows 0.
    return Money::fromVariant(value).value_or(Money());
}

} // namespace

ShiftTakings::Figures ShiftTakings::figures(int shift, Money handedOver) const
{
    Figures f;
    f.handedOver = handedOver;
    f.floatMoney = moneyOf(m_db.scalar(QStringLiteral("SELECT MoneySum FROM P_Money WHERE Aut_ID = ?"), {shift}));
    f.sales = moneyOf(m_db.scalar(QStringLiteral("SELECT sum(Total) FROM P_PosMaster WHERE ClassID = ?"), {shift}));
    f.vouchers = moneyOf(m_db.scalar(QStringLiteral("SELECT sum(Money) FROM P_PosMasterGath WHERE WName = ? AND ClassID = ?"),
                                     {pos::VoucherPayment, shift}));
    // Example: 500 handed over, 380 in sales and a 100 float give a difference of 20; handing over
    // 450 gives -30.
    f.difference = difference(f.handedOver, f.sales, f.floatMoney);
    return f;
}

ShiftTakings::Row ShiftTakings::lockedRow(int shift) const
{
    QSqlQuery row = m_db.exec(QStringLiteral("SELECT is_Check, EDTime, MoneySum, EMoneySum FROM P_Money WHERE Aut_ID = ?")
                                  + m_db.dialect().lockRowsSuffix(),
                              {shift});
    if (!row.next())
        throw DbError(DbErrorKind::Concurrency, StatementKind::Select, messages::ChangedByOthers);
    // A shift counts as handed over once EDTime is set. NULL amounts read as zero.
    return {row.value(0).toInt() != 0, !row.value(1).isNull(), moneyOf(row.value(2)), moneyOf(row.value(3))};
}

void ShiftTakings::writeFigures(int shift, const Figures &f, const QString &confirmingAccount) const
{
    QString sql = QStringLiteral("UPDATE P_Money SET EMoneySum = ?, SaleTotal = ?, TickTotal = ?, CTotal = ?");
    QVariantList params{QVariant::fromValue(f.handedOver), QVariant::fromValue(f.sales), QVariant::fromValue(f.vouchers),
                        QVariant::fromValue(f.difference)};
    // An empty account means a correction, which leaves is_Check and B_ID untouched.
    if (!confirmingAccount.isEmpty()) {
        sql += QStringLiteral(", is_Check = 1, B_ID = ?");
        params << confirmingAccount;
    }
    params << shift;
    // The is_Check = 0 guard makes a confirmed or vanished row update nothing, and that throws.
    if (m_db.execute(sql + QStringLiteral(" WHERE Aut_ID = ? AND is_Check = 0"), params) != 1)
        throw DbError(DbErrorKind::Concurrency, StatementKind::Update, messages::ChangedByOthers);
}

QString ShiftTakings::correct(int shift, Money handedOver)
{
    Transaction transaction(m_db);
    // A confirmed shift is refused, whatever the amount given.
    if (lockedRow(shift).confirmed)
        return Confirmed;
    writeFigures(shift, figures(shift, handedOver), QString());
    transaction.commit();
    return QString();
}

QString ShiftTakings::confirm(int shift, const QString &account)
{
    Transaction transaction(m_db);
    // Locked first: a second PC confirming the same shift waits here and then finds it confirmed.
    const Row row = lockedRow(shift);
    // Not-handed-over is checked before confirmed, so a shift that is neither gets the
    // NotHandedOver text.
    if (!row.handedOver)
        return NotHandedOver;
    if (row.confirmed)
        return Confirmed;
    // Uses the EMoneySum stored on the row, not an amount from the caller.
    const Figures f = figures(shift, row.handedOverAmount);
    writeFigures(shift, f, account);
    // Adds the difference to the balance, counting a NULL balance as 0; a negative difference
    // lowers it. decimalSum comes from the dialect.
    const int accounts = m_db.execute(QStringLiteral("UPDATE B_Bank SET MoneySum = %1 WHERE B_ID = ?")
                                          .arg(m_db.dialect().decimalSum(QStringLiteral("COALESCE(MoneySum, 0)"), QStringLiteral("?"))),
                                      {QVariant::fromValue(f.difference), account});
    // An unknown account throws. The shift update above is then not committed either.
    if (accounts != 1)
        throw DbError(DbErrorKind::Concurrency, StatementKind::Update, messages::ChangedByOthers);
    transaction.commit();
    return QString();
}

} // namespace pk
