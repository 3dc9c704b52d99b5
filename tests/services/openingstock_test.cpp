/*
 * Tests the opening-stock service and its sheet. Saved quantity changes are written all together
 * or not at all, checked against row versions. Negatives are refused, and a save reports Frozen
 * once a month-end close exists. The sheet is read in keyset pages and in totals under each sort
 * and filter. The fixture seeds two stores crossed with five goods, ten opening rows in all, with
 * ties in name, unit rate and quantity, some empty values and one stopped item. changeOf reads a
 * row's id and RowVer when it is called, and pagesOf and countInParts pass the last row or key of
 * each call into the next.
 */
#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/money.h"
#include "core/transaction.h"
#include "services/stock/openingstock.h"
#include "services/stock/openingstocksheet.h"

#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pk;

namespace {

Money money(const char *text)
{
    return *Money::parse(QLatin1StringView(text));
}

// Two stores and five goods with their opening stock: equal names, an empty specification
// and equal quantities, so that orders have ties and empty values; and a stopped item.
class OpeningStockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum) VALUES ('0001', '饮料', 1), ('00010001', '茶', 2)"));
        db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓'), ('02', '门店')"));
        // G1 and G2 share a name; the unit rate is empty for G2 and G4; G5 is stopped.
        db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, G_UnitRate, TypeID, G_Price, isStop) VALUES "
                                  "('G1', '可乐', '瓶', '500ml', '0001', 2, 0), ('G2', '可乐', '瓶', NULL, '0001', 2, 0), "
                                  "('G3', '绿茶', '瓶', '500ml', '00010001', 2, 0), ('G4', '奶茶', '杯', NULL, '00010001', 2, 0), "
                                  "('G5', '停售', '瓶', '1L', '0001', 2, 1)"));
        // Every store gets every good at quantity 5 and price 2: ten rows.
        db.execute(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum, Price) SELECT S.StoreID, G.G_ID, 5, 2 "
                                  "FROM B_Store S CROSS JOIN B_Goods G"));
        db.execute(QStringLiteral("UPDATE S_InitStoreGoodsSum SET Init_Sum = 2.5 WHERE G_ID = 'G3'"));
        db.execute(QStringLiteral("UPDATE S_InitStoreGoodsSum SET Init_Sum = NULL WHERE G_ID = 'G4' AND StoreID = '02'"));
    }

    OpeningStock::Change changeOf(const QString &store, const QString &goods, const char *quantity)
    {
        // The version read here is the one the save compares against, so it has to be read before
        // any competing update.
        QSqlQuery row = db.exec(QStringLiteral("SELECT Aut_ID, RowVer FROM S_InitStoreGoodsSum WHERE StoreID = ? AND G_ID = ?"), {store, goods});
        EXPECT_TRUE(row.next());
        return {row.value(0).toLongLong(), row.value(1).toLongLong(), money(quantity)};
    }

    Money quantityOf(const QString &store, const QString &goods)
    {
        // -1 units when the value cannot be read, so no failed read matches an expected quantity.
        return Money::fromVariant(db.scalar(QStringLiteral("SELECT Init_Sum FROM S_InitStoreGoodsSum WHERE StoreID = ? AND G_ID = ?"),
                                            {store, goods}))
            .value_or(Money::fromUnits(-1));
    }

    // Every row of the sheet, read in pages of `size`.
    std::vector<OpeningStockRow> pagesOf(const OpeningStockSheet &sheet, int size)
    {
        std::vector<OpeningStockRow> all;
        for (int guard = 0; guard < 100; ++guard) {
            // The last row read is the cursor for the next page; a null cursor starts at the
            // beginning.
            const std::vector<OpeningStockRow> page = sheet.rowsAfter(all.empty() ? nullptr : &all.back(), size);
            all.insert(all.end(), page.begin(), page.end());
            // A short page, including an empty one after a full last page, ends the read; the
            // guard stops the loop after 100 pages.
            if (int(page.size()) < size)
                break;
        }
        return all;
    }

    test::ScratchDatabase scratch;
    Database &db = scratch.db();
};

TEST_F(OpeningStockTest, ChangesAreWrittenTogetherOrNotAtAll)
{
    OpeningStock stock(db);
    // Store 02's G3 set to zero shows that zero is a valid opening quantity.
    ASSERT_EQ(stock.save({changeOf("01", "G1", "12.5"), changeOf("02", "G3", "0")}), OpeningStock::Saved::Written);
    EXPECT_EQ(quantityOf("01", "G1"), money("12.5"));
    EXPECT_EQ(quantityOf("02", "G3"), money("0"));

    // Another PC changed one of the rows after they were read: none is written.
    const OpeningStock::Change stale = changeOf("01", "G2", "7");
    db.execute(QStringLiteral("UPDATE S_InitStoreGoodsSum SET Init_Sum = 9 WHERE StoreID = '01' AND G_ID = 'G2'"));
    try {
        // The valid change comes first; store 02's G1 staying at 5 afterwards shows it was rolled
        // back with the stale one.
        stock.save({changeOf("02", "G1", "3"), stale});
        ADD_FAILURE() << "a row changed by another PC was overwritten";
    } catch (const DbError &e) {
        // A stale row is reported as a DbError of kind Concurrency, not as a return value.
        EXPECT_EQ(e.kind(), DbErrorKind::Concurrency);
    }
    EXPECT_EQ(quantityOf("02", "G1"), money("5"));
    EXPECT_EQ(quantityOf("01", "G2"), money("9"));

    // A negative quantity is refused, with nothing written.
    try {
        stock.save({changeOf("02", "G1", "3"), changeOf("02", "G2", "-1")});
        ADD_FAILURE() << "a negative opening quantity was written";
    } catch (const DbError &e) {
        // The refusal carries the NegativeQuantity text, and the valid first change is rolled back
        // too.
        EXPECT_EQ(e.text(), OpeningStock::NegativeQuantity);
    }
    EXPECT_EQ(quantityOf("02", "G1"), money("5"));
}

TEST_F(OpeningStockTest, TypedQuantitiesBelowZeroLeaveZero)
{
    // A negative typed quantity is refused and left at zero; -0.0001 shows even the smallest
    // negative counts, while zero itself is accepted.
    EXPECT_EQ(OpeningStock::typed(money("-5")).quantity, Money());
    EXPECT_TRUE(OpeningStock::typed(money("-0.0001")).refused);
    EXPECT_FALSE(OpeningStock::typed(money("0")).refused);
    EXPECT_EQ(OpeningStock::typed(money("3.25")).quantity, money("3.25"));
}

TEST_F(OpeningStockTest, AMonthEndClosedWhileSavingFreezesTheQuantities)
{
    // Read before the close begins, so only the month-end rule can stop this change.
    const OpeningStock::Change change = changeOf("01", "G1", "20");
    ASSERT_FALSE(OpeningStock(db).frozen());

    // Another PC is writing the month-end close while this one saves.
    std::atomic<bool> closing = false;
    // A second connection opens a transaction, inserts the month-end close, signals, then holds
    // the transaction open for 400 ms before committing.
    std::thread otherPc([&] {
        auto other = scratch.connectAgain();
        Transaction transaction(*other);
        other->execute(QStringLiteral("INSERT INTO S_EndMonthCurse (E_Date, E_Man) VALUES (?, '会计')"), {QDateTime(QDate(2026, 12, 31), QTime(0, 0))});
        closing = true;
        QThread::msleep(400);
        transaction.commit();
    });
    // Waits for the signal so the save starts while the close is written but not yet committed.
    while (!closing)
        QThread::msleep(5);
    // Frozen means the save, though begun before the commit, still takes the close into account
    // instead of writing.
    EXPECT_EQ(OpeningStock(db).save({change}), OpeningStock::Saved::Frozen);
    otherPc.join();
    EXPECT_EQ(quantityOf("01", "G1"), money("5"));
    EXPECT_TRUE(OpeningStock(db).frozen());

    // The goods record's lines keep to the same rule.
    Dataset lines(db);
    lines.setUpdateTable(QStringLiteral("S_InitStoreGoodsSum"));
    lines.open(QStringLiteral("SELECT Aut_ID, StoreID, G_ID, Init_Sum, RowVer FROM S_InitStoreGoodsSum WHERE G_ID = 'G1' ORDER BY StoreID"));
    lines.setValue(u"Init_Sum", QVariant::fromValue(money("30")));
    EXPECT_EQ(OpeningStock(db).save(lines), OpeningStock::Saved::Frozen);
    EXPECT_EQ(quantityOf("01", "G1"), money("5"));
}

TEST_F(OpeningStockTest, PagesFollowEachOtherInEveryOrder)
{
    OpeningStockSheet sheet(db);
    // Stopped goods are not on the sheet.
    ASSERT_EQ(pagesOf(sheet, 100).size(), 8u);

    struct Case
    {
        const char *field;
        bool descending;
    };
    // An empty field means the default order, which the check below takes to be store id, then
    // goods id.
    const Case cases[] = {{"", false}, {"G_Name", false}, {"G_Name", true}, {"G_UnitRate", false}, {"G_UnitRate", true},
                          {"Init_Sum", false}, {"Init_Sum", true}, {"S_Name", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.descending ? " DESC" : ""));
        sheet.setOrder(QString::fromLatin1(c.field), c.descending);
        const std::vector<OpeningStockRow> whole = pagesOf(sheet, 100);
        // Pages of three must give the same rows in the same order as one read of a hundred, so
        // ties in name, unit rate and quantity must be broken the same way at every page boundary.
        const std::vector<OpeningStockRow> paged = pagesOf(sheet, 3);
        ASSERT_EQ(paged.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i)
            EXPECT_EQ(paged[i].id, whole[i].id) << "row " << i;
        // In the order asked for, empty values first (last when descending).
        for (size_t i = 1; i < whole.size(); ++i) {
            const QVariant a = whole[i - 1].value(QString::fromLatin1(c.field));
            const QVariant b = whole[i].value(QString::fromLatin1(c.field));
            if (QString::fromLatin1(c.field).isEmpty()) {
                const auto keyA = std::pair(whole[i - 1].storeId, whole[i - 1].goodsId);
                const auto keyB = std::pair(whole[i].storeId, whole[i].goodsId);
                EXPECT_LT(keyA, keyB);
            } else if (a.isNull() || b.isNull()) {
                EXPECT_TRUE(c.descending ? b.isNull() : a.isNull()) << "empty values in the middle at row " << i;
            } else if (a.metaType() == QMetaType::fromType<Money>()) {
                EXPECT_TRUE(c.descending ? a.value<Money>() >= b.value<Money>() : a.value<Money>() <= b.value<Money>()) << "row " << i;
            } else {
                EXPECT_TRUE(c.descending ? a.toString() >= b.toString() : a.toString() <= b.toString()) << "row " << i;
            }
        }
    }
    // A field that is not a sortable column name is refused with DbError.
    EXPECT_THROW(sheet.setOrder(QStringLiteral("G_Name; DROP TABLE B_Goods"), false), DbError);
}

TEST_F(OpeningStockTest, TotalsCountedInPartsMatchTheConditions)
{
    OpeningStockSheet sheet(db);
    // Adds up the parts, passing each part's last key as the start of the next; a part without a
    // last key ends the count.
    const auto countInParts = [&](int size) {
        OpeningStockSheet::Totals sum;
        std::optional<OpeningStockSheet::Key> after;
        for (int guard = 0; guard < 100; ++guard) {
            const OpeningStockSheet::TotalsPart part = sheet.totalsAfter(after, size);
            sum.rows += part.totals.rows;
            sum.quantity += part.totals.quantity;
            if (!part.last)
                break;
            after = part.last;
        }
        return sum;
    };
    // Sizes 1 and 8 cover parts of a single row and exactly one part holding all eight rows.
    for (int size : {1, 3, 8, 100}) {
        const OpeningStockSheet::Totals all = countInParts(size);
        EXPECT_EQ(all.rows, 8) << "parts of " << size;
        EXPECT_EQ(all.quantity, money("30")) << "parts of " << size; // 5+5, 5+5, 2.5+2.5, 5 + empty
    }

    // A tree node of the goods types and a find condition narrow both the rows and the totals.
    sheet.setFilter({QStringLiteral("G.G_Name LIKE ?"), {QStringLiteral("%茶%")}},
                    {QStringLiteral("G.TypeID IN (?)"), {QStringLiteral("00010001")}});
    const OpeningStockSheet::Totals tea = countInParts(2);
    EXPECT_EQ(tea.rows, 4);
    EXPECT_EQ(tea.quantity, money("10"));
    EXPECT_EQ(pagesOf(sheet, 2).size(), 4u);

    // Of some rows, those the conditions keep.
    const qint64 cola = db.scalar(QStringLiteral("SELECT Aut_ID FROM S_InitStoreGoodsSum WHERE StoreID = '01' AND G_ID = 'G1'")).toLongLong();
    const qint64 milkTea = db.scalar(QStringLiteral("SELECT Aut_ID FROM S_InitStoreGoodsSum WHERE StoreID = '02' AND G_ID = 'G4'")).toLongLong();
    // G1 at store 01 falls outside the filter; G4 at store 02 is kept although its quantity is
    // empty, so kept judges by the conditions alone.
    EXPECT_EQ(sheet.kept({cola, milkTea}), QList<qint64>{milkTea});
}

} // namespace
