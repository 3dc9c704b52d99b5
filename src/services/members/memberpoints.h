#pragma once

#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

namespace pk {

class Database;

// Points a member is given or loses outside the tills: added or taken off by hand
// (P_VIPAddrecord) and exchanged for gifts (P_VIPGoodsList). The member's counters in P_VIP
// follow these rows through the database's triggers; what may be taken is judged on them
// inside the writing transaction with the member's row locked, so that two PCs taking
// points of one member at once cannot both spend the same points.
class MemberPoints
{
public:
    // One manual change: who, where and why.
    struct Change
    {
        QString card;         // P_VIP.VIP
        QString branch;       // F_ID
        Money points;
        QString remark;
        QString operatorName;
    };

    // One line of an exchange: Amount of a gift worth Record points each.
    struct Gift
    {
        QString goodsId;
        QString goodsName;
        QString unit;
        Money points;  // Record, per gift
        Money amount;  // Amount
    };

    explicit MemberPoints(Database &db) : m_db(db) {}

    // The points a gift line uses: Amount × Record.
    static Money pointsOf(const Gift &gift) { return gift.amount.multipliedBy(gift.points); }

    // Each returns why not, in the user's words, or an empty text once written; when
    // refused nothing is written. Other failures of the database are thrown (DbError).
    QString add(const Change &change);
    QString takeOff(const Change &change);
    QString exchange(const QString &card, const QString &branch, const QList<Gift> &gifts);

    static const QString NoSuchMember;      // "没有此会员,请检查输入是否正确!"
    static const QString NoPointsToAdd;     // "请输入分数！"
    static const QString NoPointsToTake;    // "请输入分数"
    static const QString NoRemark;          // "请输入增加积分备注！"
    static const QString NotEnoughToTake;   // "未使用积分不够数量，不可以减积分"
    static const QString NotEnoughForGifts; // "赠品积分总数大于未使用积分，不可兑换！"
    static const QString NoGifts;           // "没有要兑换的赠品！"
    static const QString NoGiftAmount;      // "请输入数量"

private:
    // The member's points left, read with the member's row locked for the rest of the
    // transaction; nullopt when there is no such member.
    std::optional<Money> lockedPointsLeft(const QString &card) const;
    void writeChange(const Change &change, Money added, Money taken) const;

    Database &m_db;
};

} // namespace pk
