/*
 * Exercises bulk price recalculation, saving of edited price sheets and the price history they
 * write, and removal of goods with their dependent rows. The fixture builds three items across two
 * types, one of them a sub-type, with per-store stock and opening rows and a base barcode each.
 * The GoodsPrices service is built with a fixed changer (user id, operator, form class and time),
 * so each history row can be compared field by field. Removal is tested here because purchases,
 * components and history rows all hold goods.
 */
#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/listquery.h"
#include "core/money.h"
#include "services/goods/goodsbook.h"
#include "services/goods/goodsprices.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Dereferences the parsed optional without a check, so every literal passed here must be a valid
// amount.
Money money(const char *text)
{
    return *Money::parse(QLatin1StringView(text));
}

// A fixed timestamp, so the ChangedAt column of each history row can be compared exactly.
const QDateTime When(QDate(2026, 3, 14), QTime(9, 30));

// Goods of two types (one with a sub-type), in three stores.
class GoodsPricesTest : public ::testing::Test
{
protected:
    // A1 is of type 0001, A2 of its sub-type 00010001 and B1 of type 0002, which is what the
    // tree-predicate test selects on.
    void SetUp() override
    {
        db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '饮料', 1, '10'), "
                                  "('00010001', '果汁', 2, '11'), ('0002', '日用', 1, '20')"));
        db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓'), ('02', '门店'), ('03', '二店')"));
        addGoods("A1", "0001", "2.5", "3");
        addGoods("A2", "00010001", "1.2345", "2");
        addGoods("B1", "0002", "10", "12");
    }

    // Gives each item a stock row and an opening row for every store, plus a base barcode of "69"
    // followed by its code, as a saved item would have.
    void addGoods(const char *code, const char *type, const char *cost, const char *retail)
    {
        // G_LastPrice is left NULL on purpose, so that a recalculation from it shows how a missing
        // base price is treated.
        db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price, G_SalePrice, G_LastPrice) VALUES (?, ?, '瓶', ?, ?, ?, NULL)"),
                   {QString::fromLatin1(code), QString(QStringLiteral("货品") + QString::fromLatin1(code)), QString::fromLatin1(type),
                    QVariant::fromValue(money(cost)), QVariant::fromValue(money(retail))});
        db.execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID, S_Sum, Price) SELECT StoreID, ?, 0, 0 FROM B_Store"),
                   {QString::fromLatin1(code)});
        db.execute(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum, Price) SELECT StoreID, ?, 0, 0 FROM B_Store"),
                   {QString::fromLatin1(code)});
        db.execute(QStringLiteral("INSERT INTO B_GoodsCodeBar (G_ID, G_BarCode, isBase, Rate) VALUES (?, ?, 1, 1)"),
                   {QString::fromLatin1(code), QString(QStringLiteral("69") + QString::fromLatin1(code))});
    }

    // Returns nullopt for a NULL column, so a price that was never set can be told apart from a
    // zero.
    std::optional<Money> price(const char *code, const char *column)
    {
        const QVariant value = db.scalar(QStringLiteral("SELECT %1 FROM B_Goods WHERE G_ID = ?").arg(QString::fromLatin1(column)),
                                         {QString::fromLatin1(code)});
        return value.isNull() ? std::nullopt : Money::fromVariant(value);
    }
    int count(const QString &sql) { return db.scalar(sql).toInt(); }

    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // The changer given here is stamped on every history row this service writes.
    GoodsPrices prices{db, {7, QStringLiteral("王芳"), QStringLiteral("TFBaseEditGoodsPrice"), When}};
};

} // namespace

// Each result is base times factor rounded to four places: 1.2345 × 0.5 = 0.61725 gives 0.6173,
// and 0.0001 × 0.5 = 0.00005 gives 0.0001.
TEST_F(GoodsPricesTest, RecalculationIsExactToFourPlacesAndRoundsHalfAwayFromZero)
{
    struct Case
    {
        const char *base;   // the cost price of A2
        const char *factor;
        const char *result; // its new retail price
    };
    for (const Case c : {Case{"2.5", "1.1", "2.75"}, Case{"1.2345", "0.5", "0.6173"}, Case{"1.2345", "0.3", "0.3704"},
                         Case{"0.0001", "0.5", "0.0001"}, Case{"7.77", "0", "0"}, Case{"3", "1.0001", "3.0003"}}) {
        // Only A2's base price changes each round, and each round writes A2's retail price again
        // from it.
        db.execute(QStringLiteral("UPDATE B_Goods SET G_Price = ? WHERE G_ID = 'A2'"), {QVariant::fromValue(money(c.base))});
        prices.recalculate(QStringLiteral("G_SalePrice"), QStringLiteral("G_Price"), money(c.factor), {});
        EXPECT_EQ(price("A2", "G_SalePrice"), money(c.result)) << c.base << " x " << c.factor;
    }
    // A missing base price counts as 0.
    prices.recalculate(QStringLiteral("V_Price"), QStringLiteral("G_LastPrice"), money("2"), {});
    // B1's NULL G_LastPrice times 2 gives 0, not NULL.
    EXPECT_EQ(price("B1", "V_Price"), money("0"));
}

TEST_F(GoodsPricesTest, RecalculationTouchesTheSelectedGoodsAndRecordsWhatChanged)
{
    // Read before the run, to prove afterwards that a row outside the selection was not rewritten
    // at all.
    const int versionOfB1 = db.scalar(QStringLiteral("SELECT RowVer FROM B_Goods WHERE G_ID = 'B1'")).toInt();
    // The type node 0001 takes its sub-type 00010001 along; B1 is of another type.
    const listquery::Predicate type = listquery::treePredicate(db, QStringLiteral("TypeID"), QStringLiteral("0001"), false);
    // The return value counts the items whose price changed, here A1 and A2.
    EXPECT_EQ(prices.recalculate(QStringLiteral("G_Price"), QStringLiteral("G_Price"), money("1.1"), type), 2);
    EXPECT_EQ(price("A1", "G_Price"), money("2.75"));
    // 1.2345 × 1.1 = 1.35795, which rounds half away to 1.3580.
    EXPECT_EQ(price("A2", "G_Price"), money("1.358")); // 1.35795
    EXPECT_EQ(price("B1", "G_Price"), money("10"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT RowVer FROM B_Goods WHERE G_ID = 'B1'")).toInt(), versionOfB1);

    // Ordering by G_ID fixes the expected sequence A1, A2, each with the old and new price and the
    // changer given to the service.
    QSqlQuery history = db.exec(QStringLiteral("SELECT G_ID, PriceField, OldPrice, NewPrice, User_ID, Operator, FormClass, ChangedAt "
                                               "FROM B_GoodsPriceHistory ORDER BY G_ID"));
    ASSERT_TRUE(history.next());
    EXPECT_EQ(history.value(0).toString(), QStringLiteral("A1"));
    EXPECT_EQ(history.value(1).toString(), QStringLiteral("G_Price"));
    EXPECT_EQ(Money::fromVariant(history.value(2)), money("2.5"));
    EXPECT_EQ(Money::fromVariant(history.value(3)), money("2.75"));
    EXPECT_EQ(history.value(4).toInt(), 7);
    EXPECT_EQ(history.value(5).toString(), QStringLiteral("王芳"));
    EXPECT_EQ(history.value(6).toString(), QStringLiteral("TFBaseEditGoodsPrice"));
    EXPECT_EQ(history.value(7).toDateTime(), When);
    ASSERT_TRUE(history.next());
    EXPECT_EQ(history.value(0).toString(), QStringLiteral("A2"));
    EXPECT_FALSE(history.next());

    // Prices that come out the same are neither written nor recorded.
    EXPECT_EQ(prices.recalculate(QStringLiteral("G_Price"), QStringLiteral("G_Price"), money("1"), {}), 0);
    // The factor 1 reproduces every price, so the count is still the two rows of the first run.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_GoodsPriceHistory")), 2);
}

// A recalculation runs as one unit: a failure on any item leaves every price and the history as
// they were.
TEST_F(GoodsPricesTest, ARecalculationThatFailsChangesNoPrice)
{
    // The second item's new price is beyond what a price column holds on either engine.
    db.execute(QStringLiteral("UPDATE B_Goods SET G_Price = ? WHERE G_ID = 'A2'"), {QVariant::fromValue(money("100000000000000"))});
    // 10^14 × 100 overflows the price column, so the call throws DbError.
    EXPECT_THROW(prices.recalculate(QStringLiteral("G_SalePrice"), QStringLiteral("G_Price"), money("100"), {}), DbError);
    // A1 comes before A2 yet keeps its retail price of 3, so no item keeps a partial update.
    EXPECT_EQ(price("A1", "G_SalePrice"), money("3"));
    EXPECT_EQ(price("B1", "G_SalePrice"), money("12"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_GoodsPriceHistory")), 0);
    // Only price columns can be computed: a name from anywhere else is refused before any SQL.
    EXPECT_THROW(prices.recalculate(QStringLiteral("G_Name"), QStringLiteral("G_Price"), money("1"), {}), DbError);
    // A name with SQL appended is rejected the same way as a non-price column.
    EXPECT_THROW(prices.recalculate(QStringLiteral("G_Price; DELETE FROM B_Goods"), QStringLiteral("G_Price"), money("1"), {}), DbError);
}

TEST_F(GoodsPricesTest, EditedPricesAreSavedWithTheirHistory)
{
    // An editable sheet over all goods in code order, so row 0 is A1 and row 2 is B1.
    Dataset sheet(db);
    sheet.setUpdateTable(QStringLiteral("B_Goods"));
    sheet.open(QStringLiteral("SELECT * FROM B_Goods ORDER BY G_ID"));
    sheet.setValue(u"G_SalePrice", QVariant::fromValue(money("3.3")));
    sheet.setValue(u"V_Price", QVariant::fromValue(money("3.1")));
    sheet.post();
    // Row 2 is B1, where only the name is edited.
    sheet.setCurrentRow(2);
    sheet.setValue(u"G_Name", QStringLiteral("改名"));
    sheet.post();
    // save writes the sheet's edits and adds a history row for each price column that changed.
    prices.save(sheet);
    EXPECT_EQ(price("A1", "G_SalePrice"), money("3.3"));
    // Two rows for A1: one for the retail price and one for the member price.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_GoodsPriceHistory WHERE G_ID = 'A1'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_GoodsPriceHistory WHERE G_ID = 'A1' AND PriceField = 'V_Price' "
                                   "AND OldPrice = 0 AND NewPrice = 3.1")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_GoodsPriceHistory WHERE G_ID = 'B1'")), 0) << "only a name changed";
}

TEST_F(GoodsPricesTest, TheGoodsRecordRecordsThePricesItChanges)
{
    // GoodsBook::save writes price history through the changer in its options, the same way
    // GoodsPrices does.
    GoodsBook book(db);
    Dataset goods(db), barcodes(db);
    goods.setUpdateTable(QStringLiteral("B_Goods"));
    barcodes.setUpdateTable(QStringLiteral("B_GoodsCodeBar"));
    goods.open(QStringLiteral("SELECT * FROM B_Goods WHERE G_ID = 'B1'"));
    goods.setValue(u"G_SalePrice", QVariant::fromValue(money("12.8")));
    GoodsBook::SaveOptions options;
    options.changer = {3, QStringLiteral("李明"), QStringLiteral("TFBaseInfGoods"), When};
    // A null components pointer is accepted when there are no components to save.
    book.save(goods, barcodes, nullptr, options);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_GoodsPriceHistory WHERE G_ID = 'B1' AND PriceField = 'G_SalePrice' "
                                   "AND OldPrice = 12 AND NewPrice = 12.8 AND Operator = '李明'")),
              1);
    // A new item's first prices are no change.
    goods.append();
    // A new item with a cost price; its first save must add no history row.
    for (const auto &[field, value] : {std::pair{"G_ID", "N1"}, {"G_Name", "新品"}, {"G_Unit", "个"}, {"TypeID", "0002"}})
        goods.setValue(QString::fromLatin1(field), QString::fromUtf8(value));
    goods.setValue(u"G_Price", QVariant::fromValue(money("1")));
    // The history count stays at the one row from the edit of B1.
    book.save(goods, barcodes, nullptr, options);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_GoodsPriceHistory")), 1);
}

TEST_F(GoodsPricesTest, PriceNamesMapToTheirColumns)
{
    // The last pair shows that a name outside the list falls back to G_Price.
    const std::pair<const char *, const char *> names[] = {{"销售价", "G_SalePrice"}, {"批发价", "G_TradePrice"}, {"四级价", "G_Price4"},
                                                           {"会员价", "V_Price"},     {"进货价", "G_LastPrice"},   {"参考进价", "G_ReferPrice"},
                                                           {"限时打折价", "TimePrice"}, {"特价", "SpecialPrice"},  {"别的", "G_Price"}};
    for (const auto &[name, column] : names)
        EXPECT_EQ(GoodsPrices::columnOfPriceName(QString::fromUtf8(name)), QString::fromLatin1(column)) << name;
}

// ---- deleting goods ------------------------------------------------------------------------

TEST_F(GoodsPricesTest, AGoodsItemGoesWithItsRowsOnlyWhenNothingHoldsIt)
{
    // A1 gets an extra barcode row, A2 a purchase line and B1 a negative stock quantity, so each
    // removal below meets a different obstacle.
    GoodsBook book(db);
    db.execute(QStringLiteral("INSERT INTO B_GoodsCodeBar (G_ID, G_BarCode, isBase, Rate) VALUES ('A1', '6900000000001', 0, 24)"));
    db.execute(QStringLiteral("INSERT INTO B_VendorType (TypeID, V_Name) VALUES ('01', '厂家')"));
    db.execute(QStringLiteral("INSERT INTO B_Vendor (V_ID, V_Name, TypeID) VALUES ('V1', '甲厂', '01')"));
    db.execute(QStringLiteral("INSERT INTO D_StockIn (I_ID, I_Date, V_ID) VALUES ('RK1', '2026-03-01', 'V1')"));
    db.execute(QStringLiteral("INSERT INTO D_StockInDetail (I_ID, G_ID, I_Price, I_Amount) VALUES ('RK1', 'A2', 1, 1)"));
    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = -1 WHERE G_ID = 'B1' AND StoreID = '02'"));

    // Stock left (negative stock too): refused before anything is touched.
    EXPECT_EQ(book.refusalToRemove(QStringLiteral("B1")), QStringLiteral("此货品还有库存货品，不可以删除！！！"));
    // refusalToRemove only reports; remove returns the same message and leaves the three stock
    // rows.
    EXPECT_EQ(book.remove(QStringLiteral("B1")), QStringLiteral("此货品还有库存货品，不可以删除！！！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum WHERE G_ID = 'B1'")), 3);

    // Named by a purchase: the database refuses, and the stock and barcode rows stay.
    try {
        // The purchase line makes the database refuse the delete, and deleteErrorMessage maps the
        // DbError to the user message.
        book.remove(QStringLiteral("A2"));
        ADD_FAILURE() << "a purchased item was deleted";
    } catch (const DbError &e) {
        EXPECT_EQ(deleteErrorMessage(e), QStringLiteral("该数据已经发生了业务所以不能删除！！！"));
    }
    // All of A2's rows remain, so the refused delete undid the stock, opening and barcode
    // deletions along with it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_Goods WHERE G_ID = 'A2'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum WHERE G_ID = 'A2'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM S_InitStoreGoodsSum WHERE G_ID = 'A2'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_GoodsCodeBar WHERE G_ID = 'A2'")), 1);

    // A component of an assembled item is held by it, the assembled item is not held by its components.
    db.execute(QStringLiteral("INSERT INTO B_GoodsCombine (G_ID, C_G_ID, C_Num) VALUES ('A1', 'B1', 1)"));
    // Zeroing every quantity removes the stock obstacle, so the component link alone decides the
    // next two removals.
    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = 0"));
    // B1 is a component of A1, so its removal is refused.
    EXPECT_THROW(book.remove(QStringLiteral("B1")), DbError);
    // Gives A1 price history rows, so the removal below must delete history as well.
    prices.recalculate(QStringLiteral("G_SalePrice"), QStringLiteral("G_Price"), money("2"), {});
    // A1 is the assembled item; its component rows go with it and do not block it.
    EXPECT_EQ(book.remove(QStringLiteral("A1")), QString());
    for (const char *table : {"B_Goods", "S_StoreGoodsSum", "S_InitStoreGoodsSum", "B_GoodsCodeBar", "B_GoodsCombine", "B_GoodsPriceHistory"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE G_ID = 'A1'").arg(QString::fromLatin1(table))), 0) << table;
    // A2 and B1 are left.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_Goods")), 2);

    // Gone already (another PC deleted it): said, not silently passed over.
    EXPECT_THROW(book.remove(QStringLiteral("A1")), DbError);
}
