#include "support/testdatabase.h"

#include "core/money.h"
#include "services/goods/goodsbook.h"
#include "services/stock/shelflifebatches.h"

#include <QDateTime>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pk;

namespace {

Money money(const char *text)
{
    return *Money::parse(QLatin1StringView(text));
}

QVariant bound(const char *text)
{
    return QVariant::fromValue(money(text));
}

// Shelf-life milk in pieces, packs of two and crates of twelve; shelf-life bread in pieces
// and packs of two; shelf-life juice that never went out; cola without a shelf life.
class ShelfLifeRecountTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '食品', 1, '10')"));
        db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price, isBZQ, UseDateNum) VALUES "
                                  "('M', '牛奶', '盒', '0001', 2, 1, 30), ('N', '面包', '个', '0001', 1, 1, 3), "
                                  "('J', '果汁', '瓶', '0001', 3, 1, 90), ('C', '可乐', '瓶', '0001', 2, 0, 0)"));
        GoodsBook(db).addMissingBaseUnitRows();
        db.execute(QStringLiteral("INSERT INTO B_GoodsCodeBar (G_ID, G_Unit, Rate, isBase) VALUES "
                                  "('M', '提', 2, 0), ('M', '箱', 12, 0), ('N', '袋', 2, 0)"));
        db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '一店')"));
        db.execute(QStringLiteral("INSERT INTO P_Machine (M_ID, M_Name, StoreID) VALUES ('T1', '1号机', '01')"));
    }

    int unit(const char *goods, const char *name)
    {
        return db.scalar(QStringLiteral("SELECT C_ID FROM B_GoodsCodeBar WHERE G_ID = ? AND G_Unit = ?"),
                         {QString::fromUtf8(goods), QString::fromUtf8(name)})
            .toInt();
    }

    void flow(const char *billNo, const char *date, const char *goods, const char *unitName, int ioType, const char *amount,
              const char *used)
    {
        db.execute(QStringLiteral("INSERT INTO S_BillFlow (BillNo, BillDate, G_ID, C_ID, IOType, Amount, OAmount) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(billNo), QDateTime::fromString(QLatin1StringView(date), Qt::ISODate), QString::fromLatin1(goods),
                    unit(goods, unitName), ioType, bound(amount), bound(used)});
    }

    void sale(const char *receipt, bool closed, const char *goods, const char *unitName, const char *amount)
    {
        db.execute(QStringLiteral("INSERT INTO P_PosMaster (P_ID, P_Date, MachineID, W_ID, Total, Discount, is_Check) "
                                  "VALUES (?, ?, 'T1', '001', 0, 1, ?)"),
                   {QString::fromLatin1(receipt), QDateTime(QDate(2026, 12, 1), QTime(9, 0)), closed ? 1 : 0});
        db.execute(QStringLiteral("INSERT INTO P_PosDetail (P_ID, G_ID, C_ID, P_Amount, Total) VALUES (?, ?, ?, ?, 0)"),
                   {QString::fromLatin1(receipt), QString::fromLatin1(goods), unit(goods, unitName), bound(amount)});
    }

    // The worked example. Stale used-up amounts stand in the batches where the recount must
    // set new ones.
    void handWorkedLedger()
    {
        // Milk: 21 pieces went out (bill 2 packs + 5 pieces, a closed receipt one crate;
        // the open receipt is the end of day's). M-B (same day as M-A, later number) is
        // entered first: bills of one day go by number.
        flow("M-B", "2026-11-01T08:00:00", "M", "盒", 1, "4", "4");     // 4 pieces: used up
        flow("M-A", "2026-11-01T08:00:00", "M", "箱", 1, "1", "0.5");   // 12 pieces: used up
        flow("M-C", "2026-11-05T08:00:00", "M", "提", 1, "5", "0");     // 10 pieces: 5 left to use = 2.5 packs
        flow("M-D", "2026-11-09T08:00:00", "M", "盒", 1, "6", "2");     // nothing left to use
        flow("M-O1", "2026-11-20T08:00:00", "M", "提", -1, "2", "0");
        flow("M-O2", "2026-11-21T08:00:00", "M", "盒", -1, "5", "0");
        sale("R1", true, "M", "箱", "1");
        sale("R2", false, "M", "盒", "3");
        // Bread: 5 pieces by bill and 5 on a receipt are 10, more than its 7 pieces in stock.
        flow("N-A", "2026-11-02T08:00:00", "N", "袋", 1, "2", "0");
        flow("N-B", "2026-11-03T08:00:00", "N", "个", 1, "3", "1");
        flow("N-O", "2026-11-22T08:00:00", "N", "个", -1, "5", "0");
        sale("R3", true, "N", "个", "5");
        // Juice never went out; cola is not kept by shelf life.
        flow("J-A", "2026-11-04T08:00:00", "J", "瓶", 1, "5", "3");
        flow("C-A", "2026-11-04T08:00:00", "C", "瓶", 1, "5", "1");
        flow("C-O", "2026-11-23T08:00:00", "C", "瓶", -1, "4", "0");
    }

    QStringList usedByBill()
    {
        QStringList used;
        QSqlQuery rows = db.exec(QStringLiteral("SELECT BillNo, OAmount FROM S_BillFlow ORDER BY BillNo"));
        while (rows.next())
            used << rows.value(0).toString() + u' ' + Money::fromVariant(rows.value(1)).value_or(money("-999")).toPlainString();
        return used;
    }

    test::ScratchDatabase scratch;
    Database &db = scratch.db();
};

} // namespace

TEST_F(ShelfLifeRecountTest, UsesBatchesOldestFirstInBaseUnits)
{
    handWorkedLedger();
    ASSERT_TRUE(ShelfLifeRecount(db).run());
    EXPECT_EQ(usedByBill(), (QStringList{QStringLiteral("C-A 1"), QStringLiteral("C-O 0"), QStringLiteral("J-A 3"),
                                         QStringLiteral("M-A 1"), QStringLiteral("M-B 4"), QStringLiteral("M-C 2.5"),
                                         QStringLiteral("M-D 0"), QStringLiteral("M-O1 0"), QStringLiteral("M-O2 0"),
                                         QStringLiteral("N-A 2"), QStringLiteral("N-B 3"), QStringLiteral("N-O 0")}));
    // A second run finds the same.
    const QStringList once = usedByBill();
    ASSERT_TRUE(ShelfLifeRecount(db).run());
    EXPECT_EQ(usedByBill(), once);
}

// Stopping or failing after a part is written leaves every batch as it was. With more goods
// than one statement takes, the first part is written before the progress hears of it.
TEST_F(ShelfLifeRecountTest, StoppedOrFailedRecountLeavesEveryBatch)
{
    handWorkedLedger();
    db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                              "INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price, isBZQ) "
                              "SELECT 'Z' || CAST(i + 1000 AS VARCHAR(10)), '填充', '个', '0001', 1, 1 FROM n"));
    const QStringList before = usedByBill();
    const int goods = ShelfLifeRecount(db).goodsCount();
    ASSERT_EQ(goods, 603);

    QList<int> heard;
    EXPECT_FALSE(ShelfLifeRecount(db).run([&](int done) {
        heard << done;
        return false;
    }));
    EXPECT_EQ(heard, QList<int>{500});
    EXPECT_EQ(usedByBill(), before);

    heard.clear();
    EXPECT_THROW(ShelfLifeRecount(db).run([&](int done) {
        heard << done;
        if (done == goods)
            throw std::runtime_error("connection lost");
        return true;
    }),
                 std::runtime_error);
    EXPECT_EQ(heard, (QList<int>{500, goods}));
    EXPECT_EQ(usedByBill(), before);
}
