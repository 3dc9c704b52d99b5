/*
 * Checks StockSummaryReader against a reference statement that the test builds itself. For each
 * chosen store there is a quantity column and an amount column, then totals over all stores, cost,
 * retail, margin and five running totals. One set of lines holds each goods item in its base unit;
 * another holds each unit of items sold in more than one unit. expectFigures compares every figure
 * through Money. The last test pins down scaledQuotient, which the unit figures round to four
 * places.
 */
#include "support/testdatabase.h"

#include "core/money.h"
#include "services/stock/stocksummary.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace pk;

namespace {

Money money(const char *text)
{
    return *Money::parse(QLatin1StringView(text));
}

// Three stores, one whose code holds the characters a packed list of quantities could trip
// over; a goods item sold in three units whose stock is missing in one store; one
// whose opposite quantities add up to zero; one without a costing method; and three that
// never appear (stopped, valued one by one, without any stock row).
class StockSummaryTest : public ::testing::Test
{
protected:
    // G1 has 48 in 01, −12.5 in 02 and no row in 3=,, 35.5 in all. G2 has 10, −10 and 0, which
    // total 0. G3 is stopped, G4 has Cal_ID 2, G5 has no stock row, and G6 has no costing method.
    void SetUp() override
    {
        db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum) VALUES ('0001', '饮料', 1), ('0002', '散装', 1)"));
        db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓'), ('02', '一店'), ('3=,', '二店')"));
        db.execute(QStringLiteral(
            "INSERT INTO B_Goods (G_ID, G_Name, G_Unit, G_UnitRate, TypeID, G_Price, G_SalePrice, G_TradePrice, Cal_ID, isStop) VALUES "
            "('G1', '可乐', '瓶', '500ml', '0001', 2.5, 3.5, 3.2, 0, 0), ('G2', '雪碧', '瓶', '500ml', '0001', 2, 3, 2.8, 0, 0), "
            "('G3', '停售', '瓶', NULL, '0001', 1, 2, 2, 0, 1), ('G4', '个别计价', '台', NULL, '0001', 100, 150, 140, 2, 0), "
            "('G5', '无库存', '瓶', NULL, '0001', 1, 2, 2, 0, 0), ('G6', '散装糖', '千克', '散装', '0002', 6.4, 9.9, 9, NULL, 0)"));
        db.execute(QStringLiteral(
            "INSERT INTO B_GoodsCodeBar (G_ID, G_BarCode, G_Unit, G_UnitRate, Rate, G_Price, G_SalePrice, G_TradePrice, isBase) VALUES "
            "('G1', '6901', '瓶', '500ml', 1, 2.5, 3.5, 3.2, 1), ('G1', '6902', '箱', '24入', 24, 60, 80, 75, 0), "
            "('G1', '6903', '半打', '6入', 6, 15.6, 20, 19, 0), ('G2', '6904', '瓶', '500ml', 1, 2, 3, 2.8, 1), "
            "('G4', '6905', '台', NULL, 1, 100, 150, 140, 1), ('G4', '6906', '箱', NULL, 2, 200, 300, 280, 0)"));
        db.execute(QStringLiteral(
            "INSERT INTO S_StoreGoodsSum (StoreID, G_ID, S_Sum, Price, cal1sum, cal2sum) VALUES "
            "('01', 'G1', 48, 2.5, 3, 0), ('02', 'G1', -12.5, 2.5, 1.5, 2), "
            "('01', 'G2', 10, 2, 0, 0), ('02', 'G2', -10, 2, 0, 0), ('3=,', 'G2', 0, 2, 0, 0), "
            "('01', 'G3', 4, 1, 0, 0), ('01', 'G4', 1, 100, 0, 0), ('3=,', 'G6', 7.25, 6.4, 0, 0.5)"));
    }

    // The stock summary as its SQL reads: two correlated sub-queries per store (with 0
    // where a store has no row), the totals grouped per goods item; decimals divided as
    // decimals. Goods without a costing method are in use.
    QList<QVariantList> reference(bool units, const QStringList &stores)
    {
        // Each store adds two correlated sub-queries, each with its own placeholder, so the store
        // code is bound twice.
        QString perStore;
        QVariantList params;
        for (const QString &store : stores) {
            // The * 1.0 keeps the division decimal. For example, −12.5 ÷ 24 for the case unit of
            // G1 gives −0.5208….
            const QString quantity = units ? QStringLiteral("COALESCE(S_Sum, 0) * 1.0 / BG.Rate") : QStringLiteral("COALESCE(S_Sum, 0)");
            const QString price = units ? QStringLiteral("BG.G_Price") : QStringLiteral("G.G_Price");
            perStore += QStringLiteral("COALESCE((SELECT %1 FROM S_StoreGoodsSum b WHERE b.G_ID = G.G_ID AND b.StoreID = ?), 0), "
                                       "COALESCE((SELECT (%1) * %2 FROM S_StoreGoodsSum b WHERE b.G_ID = G.G_ID AND b.StoreID = ?), 0), ")
                            .arg(quantity, price);
            params << store << store;
        }
        // The inner join drops goods with no stock row (G5). The Cal_ID condition drops G4 and
        // keeps G6, whose Cal_ID is NULL. The WHERE clause drops the stopped G3.
        const QString totals = QStringLiteral(
            "INNER JOIN (SELECT SUM(S_Sum) AS StoreSum, G_ID, SUM(cal1sum) AS c1, SUM(cal2sum) AS c2, SUM(cal3sum) AS c3, "
            "SUM(cal4sum) AS c4, SUM(cal5sum) AS c5 FROM S_StoreGoodsSum GROUP BY G_ID) SS ON SS.G_ID = G.G_ID "
            "AND (G.Cal_ID IS NULL OR G.Cal_ID <> 2) WHERE G.isStop = 0");
        // Units are listed only for goods with more than one barcode row, so G2 (one row) and G6
        // (none) have no unit lines. Within an item, the base unit comes first, then the others by
        // C_ID.
        const QString sql = units
            ? QStringLiteral("SELECT G.G_ID, BG.G_Unit, %1 ROUND(SS.StoreSum * 1.0 / BG.Rate, 2), ROUND((SS.StoreSum * 1.0 / BG.Rate) * BG.G_Price, 2), "
                             "ROUND((SS.StoreSum * 1.0 / BG.Rate) * BG.G_SalePrice, 2), "
                             "ROUND((SS.StoreSum * 1.0 / BG.Rate) * (BG.G_SalePrice - BG.G_Price), 2), c1, c2, c3, c4, c5 "
                             "FROM B_GoodsCodeBar BG INNER JOIN (SELECT G_ID FROM B_GoodsCodeBar GROUP BY G_ID HAVING COUNT(G_ID) > 1) tt "
                             "ON tt.G_ID = BG.G_ID LEFT OUTER JOIN B_Goods G ON BG.G_ID = G.G_ID %2 ORDER BY G.G_ID, BG.isBase DESC, BG.C_ID")
                  .arg(perStore, totals)
            : QStringLiteral("SELECT G.G_ID, G.G_Unit, %1 SS.StoreSum, SS.StoreSum * G.G_Price, SS.StoreSum * G.G_SalePrice, "
                             "SS.StoreSum * (G.G_SalePrice - G.G_Price), c1, c2, c3, c4, c5 FROM B_Goods G %2 ORDER BY G.G_ID")
                  .arg(perStore, totals);
        QSqlQuery query = db.exec(sql, params);
        QList<QVariantList> rows;
        // Copies every column generically, since the column count depends on how many stores were
        // asked for.
        while (query.next()) {
            QVariantList row;
            for (int c = 0; c < query.record().count(); ++c)
                row << query.value(c);
            rows << row;
        }
        return rows;
    }

    // Every figure of every line against the statement's row, to four places.
    void expectFigures(const std::vector<StockSummary::Line> &lines, const QList<QVariantList> &rows, int stores)
    {
        // A differing line count stops the comparison, because rows are matched by index.
        ASSERT_EQ(int(lines.size()), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            const StockSummary::Line &line = lines[size_t(i)];
            const QVariantList &row = rows.at(i);
            SCOPED_TRACE(QString(line.goodsId + u' ' + line.unit).toStdString());
            EXPECT_EQ(line.goodsId, row.at(0).toString());
            EXPECT_EQ(line.unit, row.at(1).toString());
            auto expectMoney = [&](std::optional<Money> actual, const QVariant &expected, const char *what) {
                EXPECT_EQ(actual, Money::fromVariant(expected)) << what << ": " << qPrintable(expected.toString());
            };
            // Figures start after the goods id and unit columns, with two per store before the
            // totals.
            int c = 2;
            for (int s = 0; s < stores; ++s) {
                expectMoney(line.storeQuantity(s), row.at(c++), "store quantity");
                expectMoney(line.storeAmount(s), row.at(c++), "store amount");
            }
            expectMoney(line.totalQuantity(), row.at(c++), "StoreSum");
            expectMoney(line.totalCost(), row.at(c++), "StoreTotal");
            expectMoney(line.totalRetail(), row.at(c++), "StoreSaleTotal");
            expectMoney(line.totalMargin(), row.at(c++), "MaoLiTotal");
            // A running total no row holds is 0 here and empty in the statement.
            for (int r = 0; r < 5; ++r, ++c)
                expectMoney(line.runningTotals[size_t(r)], row.at(c).isNull() ? QVariant(0) : row.at(c), "running total");
        }
    }

    test::ScratchDatabase scratch;
    Database &db = scratch.db();
};

TEST_F(StockSummaryTest, FiguresAreThoseOfTheSummaryStatement)
{
    // An empty store code and an empty filter read every store and every goods item.
    const StockSummary summary = StockSummaryReader(db).read(QString(), {});
    ASSERT_EQ(summary.stores.size(), 3);
    EXPECT_EQ(summary.stores.at(1).name, QStringLiteral("一店"));

    // One line per goods item; three for the item in three units, none for the one in one.
    QStringList goods, units;
    for (const StockSummary::Line &line : summary.goods)
        goods << line.goodsId;
    for (const StockSummary::Line &line : summary.units)
        units << line.goodsId + u'/' + line.unit;
    // G3, G4 and G5 are left out for the reasons the reference's totals join gives.
    EXPECT_EQ(goods, (QStringList{"G1", "G2", "G6"}));
    EXPECT_EQ(units, (QStringList{"G1/瓶", "G1/箱", "G1/半打"}));

    const QStringList stores{"01", "02", "3=,"};
    expectFigures(summary.goods, reference(false, stores), 3);
    expectFigures(summary.units, reference(true, stores), 3);

    // Spot checks of what the statement says: no row counts 0; opposite quantities total 0;
    // a unit divides by its rate and rounds its totals to two places.
    EXPECT_EQ(summary.goods[0].storeQuantity(2), Money());
    EXPECT_EQ(summary.goods[1].totalQuantity(), Money());
    // The case unit of G1 in store 02 is −12.5 ÷ 24 = −0.52083…, which rounds to −0.5208 at four
    // places.
    EXPECT_EQ(summary.units[1].storeQuantity(1), money("-0.5208"));
    // The total for cases is 35.5 ÷ 24 = 1.4791…, which rounds to 1.48 at two places.
    EXPECT_EQ(summary.units[1].totalQuantity(), money("1.48"));
    // The half-dozen margin is 35.5 ÷ 6 × (20 − 15.6) = 26.033…, which rounds to 26.03.
    EXPECT_EQ(summary.units[2].totalMargin(), money("26.03"));
}

TEST_F(StockSummaryTest, OneStoreGetsColumnsAndTotalsStayOverAllStores)
{
    const StockSummary summary = StockSummaryReader(db).read(QStringLiteral("02"), {});
    ASSERT_EQ(summary.stores.size(), 1);
    expectFigures(summary.goods, reference(false, {"02"}), 1);
    expectFigures(summary.units, reference(true, {"02"}), 1);
    // Only store 02 gets columns, but the total is still 48 − 12.5 over every store.
    EXPECT_EQ(summary.goods[0].totalQuantity(), money("35.5"));

    // Narrowed goods: the page of units follows.
    const StockSummary drinks = StockSummaryReader(db).read(QString(), {QStringLiteral("G.TypeID IN (?)"), {QStringLiteral("0002")}});
    // The filter selects type 0002, which leaves only G6. It has no barcode rows, so no unit lines
    // appear.
    ASSERT_EQ(drinks.goods.size(), 1u);
    EXPECT_EQ(drinks.goods[0].goodsId, QStringLiteral("G6"));
    EXPECT_EQ(drinks.goods[0].storeQuantity(2), money("7.25"));
    EXPECT_TRUE(drinks.units.empty());
}

TEST(ScaledQuotient, RoundsHalfAwayFromZero)
{
    struct Case
    {
        const char *numerator, *factor, *divisor, *expected;
    };
    // The result is numerator × factor ÷ divisor at four places, halves rounded away from zero.
    // 0.0001 ÷ 2 = 0.00005 becomes 0.0001, and −2 ÷ 3 becomes −0.6667. The large case checks that
    // the product does not overflow, and a negative divisor flips the sign.
    const Case cases[] = {
        {"35.5", "1", "24", "1.4792"},   {"-12.5", "1", "24", "-0.5208"}, {"1", "1", "3", "0.3333"},
        {"2", "1", "3", "0.6667"},       {"-2", "1", "3", "-0.6667"},     {"0.0001", "1", "2", "0.0001"},
        {"-0.0001", "1", "2", "-0.0001"}, {"35.5", "60", "24", "88.75"},  {"99999999", "99999", "7", "1428557128571.5714"},
        {"5", "1", "-2", "-2.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scaledQuotient(money(c.numerator), money(c.factor), money(c.divisor)), money(c.expected))
            << c.numerator << " × " << c.factor << " ÷ " << c.divisor;
    // A zero divisor gives no result.
    EXPECT_FALSE(scaledQuotient(money("1"), money("1"), Money()));
}

} // namespace
