/*
 * Records manual point changes and gift exchanges, each checked and then written in one
 * transaction. Every write path opens a Transaction and reads the member's unused points through
 * lockedPointsLeft. That read both proves the member exists and locks the row. Where points are
 * taken, the request is compared with that figure before the ledger rows are inserted. Returning
 * early leaves the Transaction uncommitted. The text constants are the refusals the public methods
 * return.
 */
#include "memberpoints.h"

#include "core/database.h"
#include "core/sqldialect.h"
#include "core/transaction.h"

#include <QSqlQuery>

namespace pk {

const QString MemberPoints::NoSuchMember = QStringLiteral("没有此会员,请检查输入是否正确!");
const QString MemberPoints::NoPointsToAdd = QStringLiteral("请输入分数！");
const QString MemberPoints::NoPointsToTake = QStringLiteral("请输入分数");
const QString MemberPoints::NoRemark = QStringLiteral("请输入增加积分备注！");
const QString MemberPoints::NotEnoughToTake = QStringLiteral("未使用积分不够数量，不可以减积分");
const QString MemberPoints::NotEnoughForGifts = QStringLiteral("赠品积分总数大于未使用积分，不可兑换！");
const QString MemberPoints::NoGifts = QStringLiteral("没有要兑换的赠品！");
const QString MemberPoints::NoGiftAmount = QStringLiteral("请输入数量");

std::optional<Money> MemberPoints::lockedPointsLeft(const QString &card) const
{
    // On SQLite the transaction already holds the write lock of the whole file.
    QSqlQuery row = m_db.exec(QStringLiteral("SELECT noUseRecord FROM P_VIP WHERE VIP = ?") + m_db.dialect().lockRowsSuffix(), {card});
    if (!row.next())
        return std::nullopt;
    // A null or unreadable noUseRecord counts as zero points, not as no member. Such a member can
    // be given points but cannot lose any.
    return Money::fromVariant(row.value(0)).value_or(Money());
}

void MemberPoints::writeChange(const Change &change, Money added, Money taken) const
{
    // The time comes from the database's own clock through the dialect, not from the PC. The
    // remark is stored trimmed.
    m_db.execute(QStringLiteral("INSERT INTO P_VIPAddrecord (P_VIP, F_ID, AddRecord, RedureRecord, Remark, operator, useTime) "
                                "VALUES (?, ?, ?, ?, ?, ?, %1)")
                     .arg(m_db.dialect().currentTimestamp()),
                 {change.card, change.branch, QVariant::fromValue(added), QVariant::fromValue(taken), change.remark.trimmed(),
                  change.operatorName});
}

QString MemberPoints::add(const Change &change)
{
    // Zero and negative points are both refused.
    if (change.points <= Money())
        return NoPointsToAdd;
    // The remark is checked before the lock here, so a missing remark never opens a transaction.
    if (change.remark.trimmed().isEmpty())
        return NoRemark;
    Transaction transaction(m_db);
    if (!lockedPointsLeft(change.card))
        return NoSuchMember;
    writeChange(change, change.points, Money());
    transaction.commit();
    return QString();
}

QString MemberPoints::takeOff(const Change &change)
{
    if (change.points <= Money())
        return NoPointsToTake;
    Transaction transaction(m_db);
    const std::optional<Money> left = lockedPointsLeft(change.card);
    if (!left)
        return NoSuchMember;
    // In takeOff the balance is checked before the remark. Example: with 50 left and 80 asked for,
    // the result is NotEnoughToTake even if the remark is empty.
    if (change.points > *left)
        return NotEnoughToTake;
    if (change.remark.trimmed().isEmpty())
        return NoRemark;
    writeChange(change, Money(), change.points);
    transaction.commit();
    return QString();
}

QString MemberPoints::exchange(const QString &card, const QString &branch, const QList<Gift> &gifts)
{
    if (gifts.isEmpty())
        return NoGifts;
    Money total;
    for (const Gift &gift : gifts) {
        // Any line whose amount is zero or negative refuses the whole exchange before a
        // transaction starts.
        if (gift.amount <= Money())
            return NoGiftAmount;
        // Example: 3 of a gift worth 20 points plus 1 worth 15 totals 75. With 70 points left the
        // exchange is refused.
        total += pointsOf(gift);
    }
    Transaction transaction(m_db);
    const std::optional<Money> left = lockedPointsLeft(card);
    if (!left)
        return NoSuchMember;
    if (total > *left)
        return NotEnoughForGifts;
    QSqlQuery insert = m_db.prepare(QStringLiteral("INSERT INTO P_VIPGoodsList (VIP, Record, G_ID, G_Name, G_Unit, Amount, RecordSum, F_ID) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // One prepared insert is reused for every line. RecordSum is computed again with pointsOf, so
    // the stored total matches the figure that was checked.
    for (const Gift &gift : gifts)
        m_db.run(insert, {card, QVariant::fromValue(gift.points), gift.goodsId, gift.goodsName, gift.unit, QVariant::fromValue(gift.amount),
                          QVariant::fromValue(pointsOf(gift)), branch});
    transaction.commit();
    return QString();
}

} // namespace pk
