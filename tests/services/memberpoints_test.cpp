// Points of a member outside the tills: the counters the database keeps from the manual
// changes and the gifts taken, and what may be taken off or exchanged, also by two PCs at once;
// the points rules, written all together.

#include "support/testdatabase.h"

#include "core/dberror.h"
#include "core/money.h"
#include "core/transaction.h"
#include "services/members/memberpoints.h"
#include "services/members/pointsrules.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pk;

namespace {

// Parses a literal into Money and dereferences the result, so it is only for literals that are
// known to parse.
Money points(const char *text)
{
    return *Money::parse(QLatin1String(text));
}

// The three point counters of P_VIP: Record for points earned, UseRecord for points used,
// noUseRecord for points left.
struct Counters
{
    Money earned, used, left;
    friend bool operator==(const Counters &, const Counters &) = default;
};

// Lets gtest print Counters by their column names when a comparison fails.
std::ostream &operator<<(std::ostream &out, const Counters &c)
{
    return out << "Record " << c.earned.toPlainString().toStdString() << ", UseRecord " << c.used.toPlainString().toStdString()
               << ", noUseRecord " << c.left.toPlainString().toStdString();
}

class MemberPointsTest : public ::testing::Test
{
protected:
    // V1 starts with 100 earned, none used and 100 left; V2 starts with all three counters NULL.
    void SetUp() override
    {
        // Points the tills gave before: the counters start from them.
        db.execute(QStringLiteral("INSERT INTO P_VIP (VIP, VType, V_Name, CardNo, UseState, Record, UseRecord, noUseRecord) "
                                  "VALUES ('V1', '会员卡', '张三', 'C1', '使用中', 100, 0, 100), "
                                  "('V2', '会员卡', '李四', 'C2', '使用中', NULL, NULL, NULL)"));
    }

    // Reads a member's counters; a NULL becomes -999, which no expected value uses, so a counter
    // the database left empty fails the comparison instead of passing as zero.
    Counters counters(const QString &card)
    {
        QSqlQuery row = db.exec(QStringLiteral("SELECT Record, UseRecord, noUseRecord FROM P_VIP WHERE VIP = ?"), {card});
        EXPECT_TRUE(row.next());
        auto value = [&](int i) { return Money::fromVariant(row.value(i)).value_or(points("-999")); };
        return {value(0), value(1), value(2)};
    }

    int count(const QString &sql)
    {
        return db.scalar(sql).toInt();
    }

    // Builds a change for card with store '01', the given points and remark, and operator 甲; the
    // test below finds '01' in F_ID and 甲 in operator.
    MemberPoints::Change change(const QString &card, const char *amount, const QString &remark = QStringLiteral("活动"))
    {
        return {card, QStringLiteral("01"), points(amount), remark, QStringLiteral("甲")};
    }

    test::ScratchDatabase scratch;
    // Declared after scratch so it refers to scratch's database once that exists.
    Database &db = scratch.db();
};

// Every row written moves the counters by its points, and takes them back when changed or
// removed; counters the tills left empty start from nothing.
TEST_F(MemberPointsTest, CountersFollowTheRowsWrittenChangedAndRemoved)
{
    // V1 starts at 100/0/100: adding 20.5 gives 120.5 earned and 120.5 left, taking off 30 gives
    // 30 used and 90.5 left, and 3 gifts at 12.5 use 37.5 more, leaving 53.
    MemberPoints book(db);
    ASSERT_EQ(book.add(change(QStringLiteral("V1"), "20.5")), QString());
    EXPECT_EQ(counters(QStringLiteral("V1")), (Counters{points("120.5"), points("0"), points("120.5")}));
    ASSERT_EQ(book.takeOff(change(QStringLiteral("V1"), "30")), QString());
    EXPECT_EQ(counters(QStringLiteral("V1")), (Counters{points("120.5"), points("30"), points("90.5")}));
    ASSERT_EQ(book.exchange(QStringLiteral("V1"), QStringLiteral("01"),
                            {{QStringLiteral("G1"), QStringLiteral("杯子"), QStringLiteral("个"), points("12.5"), points("3")}}),
              QString());
    EXPECT_EQ(counters(QStringLiteral("V1")), (Counters{points("120.5"), points("67.5"), points("53")}));
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT RecordSum FROM P_VIPGoodsList"))), points("37.5"));

    // Rows changed or removed by other programs keep the counters right.
    db.execute(QStringLiteral("UPDATE P_VIPAddrecord SET AddRecord = 10 WHERE AddRecord > 0"));
    // Lowering the added row from 20.5 to 10 drops earned to 110 and left to 42.5.
    EXPECT_EQ(counters(QStringLiteral("V1")), (Counters{points("110"), points("67.5"), points("42.5")}));
    // Moving the 30-point take-off to V2 gives V1 back 30, and V2, whose counters started NULL,
    // ends at 30 used and -30 left.
    db.execute(QStringLiteral("UPDATE P_VIPAddrecord SET P_VIP = 'V2' WHERE RedureRecord > 0"));
    EXPECT_EQ(counters(QStringLiteral("V1")), (Counters{points("110"), points("37.5"), points("72.5")}));
    EXPECT_EQ(counters(QStringLiteral("V2")), (Counters{points("0"), points("30"), points("-30")}));
    db.execute(QStringLiteral("UPDATE P_VIPGoodsList SET G_Name = '杯'"));
    EXPECT_EQ(counters(QStringLiteral("V1")), (Counters{points("110"), points("37.5"), points("72.5")})) << "a name is no points";
    db.execute(QStringLiteral("DELETE FROM P_VIPGoodsList"));
    db.execute(QStringLiteral("DELETE FROM P_VIPAddrecord"));
    // With every row gone, V1 falls back to the 100 it started with and V2 to zero.
    EXPECT_EQ(counters(QStringLiteral("V1")), (Counters{points("100"), points("0"), points("100")}));
    EXPECT_EQ(counters(QStringLiteral("V2")), (Counters{points("0"), points("0"), points("0")}));
}

// What is refused writes nothing: each case leaves the counters and the rows as they were.
TEST_F(MemberPointsTest, RefusalsWriteNothing)
{
    MemberPoints book(db);
    const QString v1 = QStringLiteral("V1");
    const MemberPoints::Gift cup{QStringLiteral("G1"), QStringLiteral("杯子"), QStringLiteral("个"), points("50"), points("1")};
    // Each case pairs an attempt with the refusal constant it must return, and its label for the
    // failure message.
    struct Case
    {
        const char *what;
        std::function<QString()> attempt;
        QString refusal;
    } cases[] = {
        {"adding nothing", [&] { return book.add(change(v1, "0")); }, MemberPoints::NoPointsToAdd},
        {"adding less than nothing", [&] { return book.add(change(v1, "-5")); }, MemberPoints::NoPointsToAdd},
        {"adding without a remark", [&] { return book.add(change(v1, "5", QStringLiteral("  "))); }, MemberPoints::NoRemark},
        {"adding to no member", [&] { return book.add(change(QStringLiteral("V9"), "5")); }, MemberPoints::NoSuchMember},
        {"taking nothing", [&] { return book.takeOff(change(v1, "0")); }, MemberPoints::NoPointsToTake},
        {"taking more than left", [&] { return book.takeOff(change(v1, "100.0001")); }, MemberPoints::NotEnoughToTake},
        {"taking without a remark", [&] { return book.takeOff(change(v1, "10", QString())); }, MemberPoints::NoRemark},
        {"taking from no member", [&] { return book.takeOff(change(QStringLiteral("V9"), "1")); }, MemberPoints::NoSuchMember},
        {"gifts worth more than left",
         [&] {
             // One cup at 50 points plus two cups at 50 come to 150, over V1's 100.
             MemberPoints::Gift two = cup;
             two.amount = points("2");
             return book.exchange(v1, QStringLiteral("01"), {cup, two});
         },
         MemberPoints::NotEnoughForGifts},
        {"no gifts", [&] { return book.exchange(v1, QStringLiteral("01"), {}); }, MemberPoints::NoGifts},
        {"a gift without amount",
         [&] {
             // A gift with a zero amount refuses the whole exchange, even though the other gift
             // alone would fit.
             MemberPoints::Gift none = cup;
             none.amount = points("0");
             return book.exchange(v1, QStringLiteral("01"), {cup, none});
         },
         MemberPoints::NoGiftAmount},
        {"gifts for no member", [&] { return book.exchange(QStringLiteral("V9"), QStringLiteral("01"), {cup}); }, MemberPoints::NoSuchMember},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.attempt(), c.refusal) << c.what;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_VIPAddrecord")) + count(QStringLiteral("SELECT COUNT(*) FROM P_VIPGoodsList")), 0)
            << c.what;
        EXPECT_EQ(counters(v1), (Counters{points("100"), points("0"), points("100")})) << c.what;
        // No transaction may stay open after a refusal.
        EXPECT_EQ(db.transactionDepth(), 0) << c.what;
    }
}

// Exactly what is left may be taken, by hand or in gifts; the row records who, where and when.
TEST_F(MemberPointsTest, EverythingLeftMayBeTaken)
{
    MemberPoints book(db);
    // 60 taken off by hand plus two gifts at 20 use exactly the 100 left, so both succeed and the
    // next 0.0001 is refused.
    ASSERT_EQ(book.takeOff(change(QStringLiteral("V1"), "60")), QString());
    ASSERT_EQ(book.exchange(QStringLiteral("V1"), QStringLiteral("02"),
                            {{QStringLiteral("G1"), QStringLiteral("杯子"), QStringLiteral("个"), points("20"), points("2")}}),
              QString());
    EXPECT_EQ(counters(QStringLiteral("V1")), (Counters{points("100"), points("100"), points("0")}));
    QSqlQuery row = db.exec(QStringLiteral("SELECT F_ID, Remark, operator, useTime FROM P_VIPAddrecord"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("01"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("活动"));
    EXPECT_EQ(row.value(2).toString(), QStringLiteral("甲"));
    EXPECT_FALSE(row.value(3).isNull()) << "the database notes the time";
    EXPECT_EQ(book.takeOff(change(QStringLiteral("V1"), "0.0001")), MemberPoints::NotEnoughToTake);
}

// Two PCs taking points of one member at once: the second waits for the first and judges
// on what the first left, so the member never spends the same points twice.
TEST_F(MemberPointsTest, TwoPcsCannotSpendTheSamePoints)
{
    // Atomic because the main thread polls it while the other thread sets it.
    std::atomic<bool> otherTook = false;
    QString otherRefusal = QStringLiteral("not run");
    std::thread otherPc([&] {
        // A second connection, so the take-off and the exchange run as two separate database
        // sessions.
        auto connection = scratch.connectAgain();
        // The transaction stays open 500 ms after the take-off, so the main thread's exchange
        // overlaps a take-off that is not yet committed.
        Transaction transaction(*connection);
        otherRefusal = MemberPoints(*connection).takeOff(change(QStringLiteral("V1"), "60"));
        otherTook = true;
        QThread::msleep(500);
        transaction.commit();
    });
    // Waits until the other thread has taken its points but before it commits.
    while (!otherTook)
        QThread::msleep(5);
    // Has to wait for the commit and then sees only 40 left, under the gift's 60, so it is refused
    // and writes no gift row.
    const QString mine = MemberPoints(db).exchange(
        QStringLiteral("V1"), QStringLiteral("01"), {{QStringLiteral("G1"), QStringLiteral("杯子"), QStringLiteral("个"), points("60"), points("1")}});
    otherPc.join();
    EXPECT_EQ(otherRefusal, QString());
    EXPECT_EQ(mine, MemberPoints::NotEnoughForGifts);
    EXPECT_EQ(counters(QStringLiteral("V1")), (Counters{points("100"), points("60"), points("40")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_VIPGoodsList")), 0);
}

// Counts the rows of a table whose name is quoted by the database.
int rowsOf(Database &db, const char *table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db.quote(QLatin1String(table))).toInt();
}

class PointsRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One goods category 0001, one goods item G1 and one member category 0001 for the rules to
        // refer to.
        db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '食品', 1, '10')"));
        db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price, isBZQ) VALUES ('G1', '可乐', '瓶', '0001', 2, 0)"));
        db.execute(QStringLiteral("INSERT INTO P_VIPType (VTID, Name, LevelNum) VALUES ('0001', '金卡', 1)"));
    }

    test::ScratchDatabase scratch;
    Database &db = scratch.db();
};

// A category or goods item is listed once, with 1 point; a code that names nothing adds nothing.
TEST_F(PointsRulesTest, CategoriesAndGoodsAreListedOnce)
{
    PointsRules rules(db);
    rules.open();
    EXPECT_EQ(rules.addCategory(QStringLiteral("0001")), PointsRules::Added::Added);
    EXPECT_EQ(rules.addCategory(QStringLiteral("0001")), PointsRules::Added::AlreadyListed);
    // A code that names no category or goods returns NotFound and lists nothing, so only one row
    // of each ends up listed.
    EXPECT_EQ(rules.addCategory(QStringLiteral("0009")), PointsRules::Added::NotFound);
    EXPECT_EQ(rules.addGoods(QStringLiteral("G1")), PointsRules::Added::Added);
    EXPECT_EQ(rules.addGoods(QStringLiteral("G1")), PointsRules::Added::AlreadyListed);
    EXPECT_EQ(rules.addGoods(QStringLiteral("G9")), PointsRules::Added::NotFound);
    EXPECT_EQ(rules.categories().rowCount(), 1);
    // The listed rows carry the category's name, the goods item's unit, and a Record of 1 point.
    EXPECT_EQ(rules.categories().value(u"Name").toString(), QStringLiteral("食品"));
    EXPECT_EQ(rules.goods().rowCount(), 1);
    EXPECT_EQ(rules.goods().value(u"G_Unit").toString(), QStringLiteral("瓶"));
    EXPECT_EQ(Money::fromVariant(rules.goods().value(u"Record")), points("1"));
}

// The six tables are written together: one refused row leaves all of them unwritten and the
// changes pending, to be saved once it is put right.
TEST_F(PointsRulesTest, AllSixTablesAreWrittenOrNone)
{
    PointsRules rules(db);
    rules.open();
    ASSERT_EQ(rules.parameters().rowCount(), 1) << "every database has its global parameters";
    // Edits are posted to the in-memory tables and kept as pending changes until save.
    rules.parameters().setValue(u"RecordType", 2);
    rules.parameters().post();
    rules.addCategory(QStringLiteral("0001"));
    rules.addGoods(QStringLiteral("G1"));
    // Appends a multiplier row whose defaults are checked after the save.
    rules.addMultiplier();
    rules.multipliers().setValue(u"VTID", QStringLiteral("0001"));
    rules.multipliers().post();
    rules.rebates().append();
    rules.rebates().setValue(u"VTID", QStringLiteral("0009")); // no such member category: refused
    rules.rebates().setValue(u"cFL", QVariant::fromValue(points("0.01")));
    rules.rebates().post();
    rules.upgrades().append();
    rules.upgrades().setValue(u"Record", QVariant::fromValue(points("1000")));
    rules.upgrades().setValue(u"disCount", QVariant::fromValue(points("0.9")));
    rules.upgrades().post();
    ASSERT_TRUE(rules.hasPendingChanges());

    // save throws on the refused rebate and writes none of the six tables: they stay empty and the
    // parameters keep RecordType 0.
    EXPECT_THROW(rules.save(), DbError);
    for (const char *table : {"P_GoodsType", "P_Goods", "P_VIPRecordDouble", "P_VIPRecordFL", "P_RecordDiscount"})
        EXPECT_EQ(rowsOf(db, table), 0) << table;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT RecordType FROM P_BuyTotalDiscountRule")).toInt(), 0);
    EXPECT_TRUE(rules.hasPendingChanges());

    // Correcting that one row lets the same pending changes save.
    rules.rebates().setValue(u"VTID", QStringLiteral("0001"));
    rules.rebates().post();
    rules.save();
    EXPECT_FALSE(rules.hasPendingChanges());
    for (const char *table : {"P_GoodsType", "P_Goods", "P_VIPRecordDouble", "P_VIPRecordFL", "P_RecordDiscount"})
        EXPECT_EQ(rowsOf(db, table), 1) << table;
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT RecordType FROM P_BuyTotalDiscountRule")).toInt(), 2);
    // A new multiplier: twice the points on every day, all day, in force.
    QSqlQuery multiplier = db.exec(QStringLiteral("SELECT iDouble, BgeinTime, EndTime, isStop, week1, week7 FROM P_VIPRecordDouble"));
    ASSERT_TRUE(multiplier.next());
    EXPECT_EQ(Money::fromVariant(multiplier.value(0)), points("2"));
    EXPECT_EQ(multiplier.value(1).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0)));
    EXPECT_EQ(multiplier.value(2).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)));
    EXPECT_EQ(multiplier.value(3).toInt(), 0);
    EXPECT_EQ(multiplier.value(4).toInt() + multiplier.value(5).toInt(), 2);
}

} // namespace
