#include "support/testdatabase.h"

#include "goodspicker.h"

#include "core/dataset.h"
#include "core/scales/scalelabel.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Goods with main and extra barcodes, and texts that SQL's LIKE would take as wildcards
// or a quote.
void stockTheShop(Database &db)
{
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum) VALUES ('0001', '饮料', 1)"));
    const QString goods = QStringLiteral(
        "INSERT INTO B_Goods (G_ID, G_Name, G_PinYin, G_BarCode, G_Unit, TypeID, G_Price, isStop) VALUES (?, ?, ?, ?, '瓶', '0001', 1, ?)");
    db.execute(goods, {QStringLiteral("100001"), QStringLiteral("可乐"), QStringLiteral("KL"), QStringLiteral("6901234567892"), false});
    db.execute(goods, {QStringLiteral("100002"), QStringLiteral("雪碧"), QStringLiteral("XB"), QVariant(), false});
    db.execute(goods, {QStringLiteral("100003"), QStringLiteral("100%果汁"), QStringLiteral("GZ"), QStringLiteral("A_12"), false});
    db.execute(goods, {QStringLiteral("100004"), QStringLiteral("O'Neil 饼干"), QStringLiteral("BG"), QStringLiteral("4711"), false});
    db.execute(goods, {QStringLiteral("100005"), QStringLiteral("停售汽水"), QStringLiteral("TSQS"), QStringLiteral("555"), true});
    const QString extra = QStringLiteral("INSERT INTO B_GoodsCodeBar (G_ID, G_BarCode, G_Unit, Rate) VALUES (?, ?, ?, ?)");
    db.execute(extra, {QStringLiteral("100001"), QStringLiteral("6901234567892"), QStringLiteral("瓶"), 1}); // its base row
    db.execute(extra, {QStringLiteral("100001"), QStringLiteral("16901234567899"), QStringLiteral("箱"), 24});
    db.execute(extra, {QStringLiteral("100002"), QStringLiteral("4800000000017"), QStringLiteral("箱"), 12});
    db.execute(extra, {QStringLiteral("100002"), QStringLiteral("4800000000024"), QStringLiteral("包"), 6});
    db.execute(extra, {QStringLiteral("100005"), QStringLiteral("7777777"), QStringLiteral("箱"), 6});
}

// The codes of the goods found, in the order shown.
std::string found(const GoodsSearch &search)
{
    QStringList codes;
    for (int row = 0; row < search.model()->rowCount(); ++row)
        codes.append(search.goodsIdAt(row));
    return codes.join(u' ').toStdString();
}

} // namespace

TEST(GoodsPicker, FindsGoodsByCodeNameInitialsAndAnyBarcode)
{
    test::ScratchDatabase scratch;
    stockTheShop(scratch.db());
    GoodsSearch search(scratch.db());
    QAbstractItemModelTester tester(search.model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    struct Case
    {
        QString text;
        std::string goods;
    };
    const std::string inUse = "100001 100002 100003 100004";
    for (const Case &c : {
             Case{QString(), inUse},
             Case{QStringLiteral("10000"), inUse},             // beginning of the code
             Case{QStringLiteral("00003"), ""},                // only the beginning of a code counts ...
             Case{QStringLiteral("果汁"), "100003"},             // ... and any part of a name
             Case{QStringLiteral(" kl "), "100001"},           // initials, any case, typed with spaces
             Case{QStringLiteral("4567892"), "100001"},        // main barcode, also its base row: once
             Case{QStringLiteral("16901234567899"), "100001"}, // an extra barcode
             Case{QStringLiteral("480000000002"), "100002"},   // part of an extra barcode
             Case{QStringLiteral("4800000000"), "100002"},     // two extra barcodes: once
             Case{QStringLiteral("%"), "100003"},              // wildcards and quotes are literal
             Case{QStringLiteral("_"), "100003"},
             Case{QStringLiteral("a_1"), "100003"},
             Case{QStringLiteral("'"), "100004"},
             Case{QStringLiteral("7777777"), ""},              // goods no longer in use
             Case{QStringLiteral("555"), ""},
         }) {
        search.setText(c.text);
        EXPECT_EQ(found(search), c.goods) << c.text.toStdString();
    }
}

TEST(GoodsPicker, AScaleLabelFindsItsFreshGoods)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    stockTheShop(db);
    // Scale codes "2" + six digits; the label carries code 1-7 and the amount 8-12.
    const QString goods = QStringLiteral(
        "INSERT INTO B_Goods (G_ID, G_Name, G_BarCode, G_Unit, TypeID, G_Price, GG_ID, isStop) VALUES (?, ?, ?, '千克', '0001', 1, ?, 0)");
    db.execute(goods, {QStringLiteral("300001"), QStringLiteral("苹果"), QStringLiteral("2000001"), 1});
    db.execute(goods, {QStringLiteral("300002"), QStringLiteral("香蕉"), QStringLiteral("2000002"), 1});
    // An in-store barcode that begins like a label: found by its barcode, never as a label's goods.
    db.execute(goods, {QStringLiteral("100009"), QStringLiteral("面包"), QStringLiteral("2000001999998"), 0});
    GoodsSearch search(db);

    struct Case
    {
        QString text;
        std::string goods;
    };
    for (const Case &c : {
             Case{QStringLiteral("2000001012505"), "300001"},       // an amount label for the apples
             Case{QStringLiteral("2000002004356"), "300002"},
             Case{QStringLiteral("2000001999998"), "100009 300001"}, // the bread's own barcode, also a valid label
             Case{QStringLiteral("2000001012507"), ""},             // a misread check digit
             Case{QStringLiteral("2000003012503"), ""},             // a code no goods item has
         }) {
        search.setText(c.text);
        EXPECT_EQ(found(search), c.goods) << c.text.toStdString();
    }

    // The labels follow the shop's settings.
    db.execute(QStringLiteral("UPDATE B_DZCSet SET Prex = '9'"));
    GoodsSearch otherShop(db);
    otherShop.setText(QStringLiteral("2000001012505"));
    EXPECT_EQ(found(otherShop), "");

    // A list's barcode search filters its rows by the label's terms: the same goods.
    db.execute(QStringLiteral("UPDATE B_DZCSet SET Prex = '2'"));
    const std::optional<ScaleLabel> label = ScaleLabelReader(*ScaleSettings::read(db)).read(u"2000001999998");
    ASSERT_TRUE(label);
    Dataset rows(db);
    rows.open(QStringLiteral("SELECT G_ID, G_BarCode, GG_ID FROM B_Goods ORDER BY G_ID"));
    rows.setFilter(RowFilter{{label->goodsTerms()}});
    QStringList codes;
    for (int row = 0; row < rows.rowCount(); ++row)
        codes << rows.valueAt(row, rows.fieldIndex(u"G_ID")).toString();
    EXPECT_EQ(codes, QStringList{QStringLiteral("300001")});
}
