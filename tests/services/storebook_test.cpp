/*
 * Tests that saving a store races cleanly against a second connection, that stock rows are kept
 * one per goods and store pair, and that a store can be removed only when it holds no stock and no
 * till uses it. Each test gets a scratch database with the current schema and fills goods types,
 * goods and stores by plain SQL. It then drives StoreBook or StockRows and checks the outcome by
 * counting table rows directly, so the check does not depend on the classes under test.
 */
#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/transaction.h"
#include "services/dictionaries/storebook.h"
#include "services/stock/stockrows.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pk;

namespace {

// Returns the first column of the first row as an int, which is all the COUNT(*) checks below
// need.
int count(Database &db, const QString &sql)
{
    return db.scalar(sql).toInt();
}

} // namespace

TEST(StoreBook, TwoProgramsCreatingOneStoreCode)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum) VALUES ('0001', '饮料', 1)"));
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price) VALUES ('G1', '可乐', '瓶', '0001', 2.5), ('G2', '雪碧', '瓶', '0001', 2)"));

    // The other PC writes store 001 first and holds its transaction open a moment.
    std::atomic<bool> otherStarted = false;
    // The second connection inserts store 001 and seeds its stock rows in one transaction, then
    // sleeps 400 ms before committing. The local save therefore runs while that row is still
    // uncommitted and has to collide with it.
    std::thread otherPc([&] {
        auto other = scratch.connectAgain();
        Transaction transaction(*other);
        other->execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('001', '对方的仓库')"));
        StockRows(*other).seedStore(QStringLiteral("001"));
        // Set only after both the insert and the seeding have run, so the local save cannot start
        // before the other transaction holds store 001.
        otherStarted = true;
        QThread::msleep(400);
        transaction.commit();
    });
    // Polls every 5 ms until the other thread has its transaction open.
    while (!otherStarted)
        QThread::msleep(5);

    Dataset stores(db);
    stores.setUpdateTable(QStringLiteral("B_Store"));
    stores.open(QStringLiteral("SELECT * FROM B_Store"));
    stores.append();
    stores.setValue(u"StoreID", QStringLiteral("001"));
    stores.setValue(u"S_Name", QStringLiteral("本机的仓库"));
    // The save is expected to throw DbError; reaching ADD_FAILURE means both connections managed
    // to insert code 001.
    try {
        StoreBook(db).save(stores);
        ADD_FAILURE() << "both programs saved store 001";
    } catch (const DbError &e) {
        // The user sees the duplicate-code message, not the raw database error.
        EXPECT_EQ(saveErrorMessage(e), QStringLiteral("编号---重复！ 请重新输入！！！"));
    }
    // Joining first makes sure the other commit is visible before the counts below.
    otherPc.join();

    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM B_Store")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT S_Name FROM B_Store")).toString(), QStringLiteral("对方的仓库"));
    // Two goods times one store gives 2 seeded rows. If the failed save had left any of its own
    // seeding behind, this count would be higher.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum")), 2) << "nothing half-seeded by the loser";
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_InitStoreGoodsSum")), 2);
    // The failed save leaves the dataset row pending as an insert, so changing its code and saving
    // again inserts it instead of losing it.
    EXPECT_EQ(stores.updateStatus(), Dataset::UpdateStatus::Inserted) << "the new row waits for another code";

    stores.setValue(u"StoreID", QStringLiteral("002"));
    StoreBook(db).save(stores);
    // The second save seeds store 002 with one row per goods: 2 goods give 2 rows.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum WHERE StoreID = '002'")), 2);
}

// One goods and two stores: seedGoods writes one row per store into both stock tables at the given
// price, so 2 rows each. Any sum other than zero counts as held stock, and removeGoods clears
// every row of the goods.
TEST(StockRows, GoodsAndStoresKeepOneRowPerPair)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓'), ('02', '门店')"));
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum) VALUES ('0001', '饮料', 1)"));
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price) VALUES ('G1', '可乐', '瓶', '0001', 2.5)"));
    StockRows stock(db);
    {
        // Here seedGoods runs inside an explicit transaction; the next test calls it without one.
        Transaction transaction(db);
        stock.seedGoods(QStringLiteral("G1"), *Money::parse(u"2.5"));
        transaction.commit();
    }
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum WHERE G_ID = 'G1' AND Price = 2.5")), 2);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_InitStoreGoodsSum WHERE G_ID = 'G1'")), 2);
    EXPECT_FALSE(stock.goodsHoldsStock(QStringLiteral("G1")));
    // Store 02 is set to -1 while store 01 stays at 0, so the per-store checks below differ.
    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = -1 WHERE StoreID = '02'"));
    EXPECT_TRUE(stock.goodsHoldsStock(QStringLiteral("G1"))) << "below zero is stock too";
    EXPECT_TRUE(stock.storeHoldsStock(QStringLiteral("02")));
    EXPECT_FALSE(stock.storeHoldsStock(QStringLiteral("01")));
    stock.removeGoods(QStringLiteral("G1"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_InitStoreGoodsSum")), 0);
}

// remove returns an empty string when the store is deleted, or a reason constant when it refuses.
// Store 01 holds 3 units, and till P1 points at store 02.
TEST(StoreBook, AStoreGoesOnlyWithoutStockOrTills)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓'), ('02', '门店')"));
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum) VALUES ('0001', '饮料', 1)"));
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price) VALUES ('G1', '可乐', '瓶', '0001', 2.5)"));
    StockRows(db).seedGoods(QStringLiteral("G1"), *Money::parse(u"2.5"));
    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = 3 WHERE StoreID = '01'"));
    db.execute(QStringLiteral("INSERT INTO P_Machine (M_ID, M_Name, StoreID) VALUES ('P1', '一号机', '02')"));

    StoreBook stores(db);
    EXPECT_EQ(stores.remove(QStringLiteral("01")), StockRows::StoreHoldsStock);
    EXPECT_EQ(stores.remove(QStringLiteral("02")), StockRows::StoreUsedByTill);
    // 1 goods times 2 stores gives 2 rows; neither refusal deleted anything.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum")), 2) << "a refused store keeps its rows";

    db.execute(QStringLiteral("DELETE FROM P_Machine"));
    // With the till gone and store 02 at zero stock, the removal succeeds and also drops 02's
    // opening-stock rows.
    EXPECT_EQ(stores.remove(QStringLiteral("02")), QString());
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM B_Store")), 1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_InitStoreGoodsSum WHERE StoreID = '02'")), 0);
    // Removed meanwhile by another PC: said so, not reported as done.
    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = 0"));
    db.execute(QStringLiteral("DELETE FROM S_StoreGoodsSum WHERE StoreID = '01'"));
    db.execute(QStringLiteral("DELETE FROM S_InitStoreGoodsSum WHERE StoreID = '01'"));
    db.execute(QStringLiteral("DELETE FROM B_Store WHERE StoreID = '01'"));
    EXPECT_THROW(stores.remove(QStringLiteral("01")), DbError);
}
