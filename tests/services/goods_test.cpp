/*
 * Exercises the goods record service against a scratch database holding one goods type and three
 * stores. It checks saving an item with its stock, barcode and component rows, issuing barcodes,
 * the opening-stock lock, vendor prices, picture file names and removal. Each fixture test opens
 * datasets for the item, its barcodes and its components in SetUp and passes them together to
 * GoodsBook::save. Most tests then read the tables back with COUNT queries, so each assertion
 * names the exact rows that a save or removal must leave.
 */
#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/money.h"
#include "services/codes/autoid.h"
#include "services/goods/goodsbook.h"
#include "services/goods/goodspictures.h"
#include "services/stock/stockrows.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Returns the first column of the first row as an int, so COUNT(*) and single flag columns both
// compare directly against numbers.
int count(Database &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toInt();
}

// Dereferences the parsed optional without a check, so every literal passed here must be a valid
// amount.
Money money(const char *text)
{
    return *Money::parse(QLatin1StringView(text));
}

class GoodsBookTest : public ::testing::Test
{
protected:
    // The three stores inserted here set the expected number of per-store stock and opening rows
    // (3) in every test below.
    void SetUp() override
    {
        db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '饮料', 1, '10')"));
        db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓'), ('02', '门店'), ('03', '二店')"));
        goods.setUpdateTable(QStringLiteral("B_Goods"));
        barcodes.setUpdateTable(QStringLiteral("B_GoodsCodeBar"));
        components.setUpdateTable(QStringLiteral("B_GoodsCombine"));
        // The condition 1 <> 1 matches no row, so the dataset gets the B_Goods columns while
        // staying empty, and append() starts a blank item as the editor would.
        goods.open(QStringLiteral("SELECT * FROM B_Goods WHERE 1 <> 1"));
        // Barcode and component sets are opened with an empty code before any item exists, so
        // their appended rows belong to the unsaved item.
        book.openBarcodes(barcodes, QString());
        book.openComponents(components, QString());
    }

    // A new item as the editor leaves it before the save.
    void newItem(const QString &code)
    {
        // Only the fields set here are filled in; Aut_ID stays empty, which is what marks the row
        // as not yet saved.
        goods.append();
        goods.setValue(u"G_ID", code);
        goods.setValue(u"G_Name", QStringLiteral("可乐"));
        goods.setValue(u"G_Unit", QStringLiteral("瓶"));
        goods.setValue(u"TypeID", QStringLiteral("0001"));
        goods.setValue(u"G_Price", QVariant::fromValue(money("2.5")));
        goods.setValue(u"G_SalePrice", QVariant::fromValue(money("3.5")));
        goods.setValue(u"G_BarCode", QStringLiteral("6901234567892"));
        goods.post();
    }

    // Declared before db so the scratch database exists when the reference and the datasets that
    // use it are initialised.
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    GoodsBook book{db};
    Dataset goods{db};
    Dataset barcodes{db};
    Dataset components{db};
};

} // namespace

// One save must write a stock row for each of the three stores, the base-unit barcode row, the
// extra barcode rows, the used-code record and the own-goods flag.
TEST_F(GoodsBookTest, ANewItemComesWithItsStockRowsBaseUnitRowLinesAndUsedCode)
{
    newItem(QStringLiteral("100000001"));
    barcodes.append();
    barcodes.setValue(u"G_BarCode", QStringLiteral("6901234567908"));
    barcodes.setValue(u"G_Unit", QStringLiteral("箱"));
    barcodes.setValue(u"Rate", QVariant::fromValue(money("24")));
    barcodes.post();
    // markOwnGoods is the only option set, and it is checked through isSelf = 1.
    GoodsBook::SaveOptions branch;
    branch.markOwnGoods = true;
    book.save(goods, barcodes, &components, branch);

    // Stock rows start at zero quantity and take the cost price 2.5 as their price.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum WHERE G_ID = '100000001' AND S_Sum = 0 AND Price = 2.5")), 3);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_InitStoreGoodsSum WHERE G_ID = '100000001'")), 3);
    // The base-unit row is built from the item itself: its barcode, its retail price 3.5 and rate
    // 1.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM B_GoodsCodeBar WHERE G_ID = '100000001' AND isBase = 1 AND Rate = 1 "
                                       "AND G_BarCode = '6901234567892' AND G_SalePrice = 3.5")),
              1);
    // The case of 24 added by hand stays a non-base row with its own rate.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM B_GoodsCodeBar WHERE G_ID = '100000001' AND isBase = 0 AND Rate = 24")), 1);
    // The used code is recorded under the lower-case table name.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM Dit_AutoID WHERE TableName = 'b_goods' AND Code = '100000001'")), 1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT isSelf FROM B_Goods WHERE G_ID = '100000001'")), 1);
    // Because 100000001 is recorded as used, the next proposal steps on to 100000002.
    EXPECT_EQ(AutoIdService(db).propose(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), QStringLiteral("0001"), 9, 0),
              QStringLiteral("100000002"));

    // A second save changes the base-unit row with the item, and adds no stock rows.
    goods.setValue(u"G_SalePrice", QVariant::fromValue(money("3.8")));
    goods.setValue(u"G_Unit", QStringLiteral("听"));
    // Saved with default options, so only the edited fields differ from the first save.
    book.save(goods, barcodes, &components, {});
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM B_GoodsCodeBar WHERE G_ID = '100000001' AND isBase = 1 AND G_Unit = '听' "
                                       "AND G_SalePrice = 3.8")),
              1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum WHERE G_ID = '100000001'")), 3);
}

// A save that fails partway must roll back the item, its stock and barcode rows and the used code,
// and leave the dataset ready to save again.
TEST_F(GoodsBookTest, ARefusedSaveLeavesNothingAndTheCodeFree)
{
    // An existing item inserted directly, with no barcode or stock rows, which later serves as a
    // valid component.
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price) VALUES ('100000001', '雪碧', '瓶', '0001', 2)"));
    newItem(QStringLiteral("100000002"));
    // Marks the new item as an assembled one, so its component rows are written with it.
    goods.setValue(u"isCombine", 1);
    goods.post();
    // A component that is no goods item: the database refuses it, and with it the whole item.
    components.append();
    components.setValue(u"C_G_ID", QStringLiteral("999"));
    components.setValue(u"C_Num", QVariant::fromValue(money("1")));
    components.post();
    // The refusal arrives as a DbError whose text is the service's ComponentsRefused constant, not
    // the raw database message.
    try {
        book.save(goods, barcodes, &components, {});
        ADD_FAILURE() << "a component of no goods item was saved";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), GoodsBook::ComponentsRefused);
    }
    // Only the directly inserted item remains, and the tables below are empty, so nothing from the
    // failed save survived.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM B_Goods")), 1);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM B_GoodsCodeBar")), 0);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM Dit_AutoID")), 0);
    EXPECT_TRUE(goods.value(u"Aut_ID").isNull()) << "the item stays new, to be saved again";

    // Pointing the same component row at the existing item lets the retry succeed without
    // re-entering the item.
    components.setValue(u"C_G_ID", QStringLiteral("100000001"));
    components.post();
    book.save(goods, barcodes, &components, {});
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM B_GoodsCombine WHERE G_ID = '100000002' AND C_G_ID = '100000001'")), 1);
}

// Barcode numbers come from counters in Dit_BillID, which are advanced, and taken numbers are
// skipped.
TEST_F(GoodsBookTest, BarcodesStepPastTakenNumbersAndCarryTheirCheckDigit)
{
    // A nine-digit prefix and a length of 13 leave three digits for the counter and one for the
    // check digit.
    db.execute(QStringLiteral("UPDATE Dit_BillID SET lastID = 5, Prex = '690123456', iLen = 13 WHERE TableName = 'AutoCodeBar'"));
    // 690123456005 + its check digit is taken: the next number is used.
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price, G_BarCode) VALUES ('1', '甲', '瓶', '0001', 1, '6901234560053')"));
    // With weights 1 and 3 alternating from the left, 690123456005 sums to 87, giving check digit
    // 3, and 690123456006 sums to 90, giving 0.
    EXPECT_EQ(book.nextBarcode(false), QStringLiteral("6901234560060"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT lastID FROM Dit_BillID WHERE TableName = 'AutoCodeBar'")), 6);
    // Fresh goods take the scale settings' prefix and length, from the next number on.
    db.execute(QStringLiteral("UPDATE Dit_BillID SET lastID = 41 WHERE TableName = 'D_SXM'"));
    // The true argument switches to the D_SXM counter, whose lastID 41 becomes 42 in both the
    // result and the table.
    EXPECT_EQ(book.nextBarcode(true), QStringLiteral("2000042"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT lastID FROM Dit_BillID WHERE TableName = 'D_SXM'")), 42);
}

// Opening stock can be edited until a month-end close is recorded, after which a save is refused
// and the stored amounts stay.
TEST_F(GoodsBookTest, OpeningStockFreezesAtTheFirstMonthEnd)
{
    newItem(QStringLiteral("100000001"));
    book.save(goods, barcodes, &components, {});
    Dataset opening(db);
    opening.setUpdateTable(QStringLiteral("S_InitStoreGoodsSum"));
    // Opens one opening-stock row for each store of the saved item, and the edit below changes
    // only the current row.
    book.openOpeningStock(opening, QStringLiteral("100000001"));
    ASSERT_EQ(opening.rowCount(), 3);
    opening.setValue(u"Init_Sum", QVariant::fromValue(money("12.5")));
    opening.post();
    // Returns true while no month-end row exists, and the sum over all rows is then just the one
    // edited amount.
    EXPECT_TRUE(book.saveOpeningStock(opening));
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT SUM(Init_Sum) FROM S_InitStoreGoodsSum"))), money("12.5"));

    // Any row in S_EndMonthCurse is enough to close opening stock for editing.
    db.execute(QStringLiteral("INSERT INTO S_EndMonthCurse (E_Date) VALUES ('2026-11-30')"));
    opening.setValue(u"Init_Sum", QVariant::fromValue(money("20")));
    opening.post();
    // Returns false instead of throwing, and the earlier 12.5 stays unchanged in the table.
    EXPECT_FALSE(book.saveOpeningStock(opening));
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT SUM(Init_Sum) FROM S_InitStoreGoodsSum"))), money("12.5"));
}

// Covers vendor prices read from purchase records and the refusal to change the code of an item
// that has purchases.
TEST_F(GoodsBookTest, UsedCodesCannotChangeAndVendorPricesComeFromPurchases)
{
    newItem(QStringLiteral("100000001"));
    book.save(goods, barcodes, &components, {});
    db.execute(QStringLiteral("INSERT INTO B_VendorType (TypeID, V_Name) VALUES ('01', '厂家')"));
    db.execute(QStringLiteral("INSERT INTO B_Vendor (V_ID, V_Name, TypeID) VALUES ('V1', '甲厂', '01'), ('V2', '乙厂', '01')"));
    // Two purchases from two vendors on different dates, each with a detail line for the item.
    db.execute(QStringLiteral("INSERT INTO D_StockIn (I_ID, I_Date, V_ID) VALUES ('RK1', '2026-11-01', 'V1'), ('RK2', '2026-12-01', 'V2')"));
    db.execute(QStringLiteral("INSERT INTO D_StockInDetail (I_ID, G_ID, I_Price, I_Amount) VALUES ('RK1', '100000001', 2.4, 10), "
                              "('RK2', '100000001', 2.3, 5)"));
    Dataset prices(db);
    // Yields one row for each purchase line of the item, with the vendor name and the purchase
    // price.
    book.openVendorPrices(prices, QStringLiteral("100000001"));
    ASSERT_EQ(prices.rowCount(), 2);
    // The later purchase, from the second vendor at 2.3, comes first.
    EXPECT_EQ(prices.value(u"V_Name").toString(), QStringLiteral("乙厂")) << "newest first";
    EXPECT_EQ(prices.value(u"I_Price").value<Money>(), money("2.3"));

    try {
        // The database itself rejects the code change, and saveErrorMessage turns the DbError into
        // the message shown to the user.
        db.execute(QStringLiteral("UPDATE B_Goods SET G_ID = '100000009' WHERE G_ID = '100000001'"));
        ADD_FAILURE() << "the code of a purchased item changed";
    } catch (const DbError &e) {
        EXPECT_EQ(saveErrorMessage(e), QStringLiteral("发生了业务，编号不可以修改"));
    }
}

// File names are built from the item code, the picture number and the extension, and import copies
// only files that load as images.
TEST(GoodsPictures, NamesStayInTheFolderAndOnlyPicturesAreTaken)
{
    struct Case
    {
        const char *code;
        int which;
        const char *extension;
        const char *name;
    };
    // Each of '.', '/', '\\' and ':' becomes '_', so "../../etc/x" gives six underscores then
    // "etc_x"; an empty extension leaves no dot.
    for (const Case c : {Case{"100000001", 1, "jpg", "1000000011.jpg"}, Case{"../../etc/x", 2, "png", "______etc_x2.png"},
                         Case{"A\\B:C", 1, "j/pg", "A_B_C1.j_pg"}, Case{"水果01", 2, "", "水果012"}})
        EXPECT_EQ(goodspictures::fileName(QString::fromUtf8(c.code), c.which, QString::fromUtf8(c.extension)), QString::fromUtf8(c.name));

    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("photo.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString folder = dir.filePath(QStringLiteral("img"));
    // The img folder is not created by the test, so the picture lands in a folder that did not
    // exist before.
    const goodspictures::Imported imported = goodspictures::import(picture, folder, QStringLiteral("../100000001"), 1);
    EXPECT_TRUE(imported.error.isEmpty());
    // The extension comes from the source file (png), and the leading "../" of the code is
    // replaced like any other name.
    EXPECT_EQ(imported.fileName, QStringLiteral("___1000000011.png"));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(imported.fileName)));

    // The file has a .jpg name but holds text, so the check is on the content and not on the
    // extension.
    const QString text = dir.filePath(QStringLiteral("notes.jpg"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    const goodspictures::Imported refused = goodspictures::import(text, folder, QStringLiteral("100000001"), 2);
    EXPECT_TRUE(refused.fileName.isEmpty());
    EXPECT_FALSE(refused.error.isEmpty());
    // The refused import writes no file under the name it would have had.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("1000000012.jpg"))));
}

// Removal is refused while any store's quantity is nonzero, and otherwise removes the item
// together with its stock, opening and barcode rows.
TEST_F(GoodsBookTest, AnItemGoesWithItsRowsOnlyWhileNoStoreHoldsIt)
{
    newItem(QStringLiteral("100000001"));
    book.save(goods, barcodes, &components, {});
    // A negative quantity in one store is enough for remove to return the GoodsHoldsStock message
    // instead of throwing.
    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = -2 WHERE G_ID = '100000001' AND StoreID = '02'"));
    EXPECT_EQ(book.remove(QStringLiteral("100000001")), StockRows::GoodsHoldsStock) << "stock below zero counts too";
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum WHERE G_ID = '100000001'")), 3);

    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = 0 WHERE G_ID = '100000001'"));
    // An empty string means removal succeeded.
    EXPECT_EQ(book.remove(QStringLiteral("100000001")), QString());
    for (const char *table : {"B_Goods", "S_StoreGoodsSum", "S_InitStoreGoodsSum", "B_GoodsCodeBar"})
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE G_ID = '100000001'").arg(QLatin1StringView(table))), 0) << table;
}
