/*
 * Tests the spreadsheet import service for goods, opening stock, clients, vendors and members
 * against a scratch database. Each test seeds reference rows, builds a sheet in memory or reads a
 * fixture file, lets guessMapping pick columns from the title row, and runs
 * SpreadsheetImport::check. check splits the data rows into accepted rows and refused rows, each
 * with its sheet line and a reason. write then stores the rows of that ImportCheck, and the test
 * reads the tables back. The fixture's helpers render refusals and expected maps as the same
 * "line: reason" text, so a failed comparison shows every differing line at once.
 */
#include "support/testdatabase.h"

#include "core/database.h"
#include "core/money.h"
#include "services/import/spreadsheetimport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace pk;
using namespace pk::importing;

namespace {

// Joins the compile-time data directory, a string literal pasted next to "/", with the fixture's
// file name.
QString fixture(const char *name)
{
    return QStringLiteral(PK_IMPORT_DATA_DIR "/") + QString::fromLatin1(name);
}

SheetRows sheet(std::initializer_list<QStringList> rows)
{
    SheetRows out;
    for (const QStringList &row : rows)
        out.rows << row;
    return out;
}

class ImportTest : public ::testing::Test
{
protected:
    // Every test starts with one goods type, code '0001' with tNo '10', and three stores '01' to
    // '03'; generated goods codes, per-store stock rows and store lookups below all rest on these
    // rows.
    void SetUp() override
    {
        db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '饮料', 1, '10')"));
        db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓'), ('02', '门店'), ('03', '二店')"));
    }

    // Runs a scalar query with optional bound parameters and reads it as an int, for the COUNT(*)
    // checks.
    int count(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params).toInt(); }

    // Reads a fixture and checks it with the mapping guessed from its first row, the title row;
    // the file must hold at least that row for first() to be valid.
    ImportCheck checkFile(ImportKind kind, const QString &path)
    {
        const SheetRows rows = readSheet(path);
        return SpreadsheetImport(db, kind).check(rows, guessMapping(kind, rows.rows.first()));
    }

    // "line: reason" lines, readable when a comparison fails.
    static std::string refusals(const ImportCheck &checked)
    {
        QStringList out;
        for (const RefusedRow &row : checked.refused)
            out << QString::number(row.line) + QStringLiteral(": ") + row.reason;
        return out.join(u'\n').toStdString();
    }
    // Formats an expected map like refusals does, in ascending line order as QMap iterates, so the
    // two strings are equal only when every refused line and its reason match.
    static std::string lines(const QMap<int, QString> &expected)
    {
        QStringList out;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            out << QString::number(it.key()) + QStringLiteral(": ") + it.value();
        return out.join(u'\n').toStdString();
    }

    // scratch is declared before db so it is constructed first; db is a reference into the
    // database scratch owns and is only valid while scratch lives.
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
};

} // namespace

TEST_F(ImportTest, GoodsFileIsCheckedRowByRowAndTheGoodRowsAreSavedAsByHand)
{
    const ImportCheck checked = checkFile(ImportKind::Goods, fixture("goods.xlsx"));
    ASSERT_TRUE(checked.refusal.isEmpty());
    const QMap<int, QString> expected{
        {3, QStringLiteral("条码“6901234567893”校验位错误")},
        {4, QStringLiteral("销售价“abc”不是数字")},
        {6, QStringLiteral("与第 2 行是同一名称、规格和单位的货品")},
        {7, QStringLiteral("条码“6901234567892”与第 2 行重复")},
        {8, QStringLiteral("货品单位不能为空！！！")},
        {9, QStringLiteral("货品类型“果汁”不存在")},
        {10, QStringLiteral("成本价格不能为空！！！")},
        {11, QStringLiteral("成本价不能是负数")},
    };
    EXPECT_EQ(refusals(checked), lines(expected));
    QList<int> acceptedLines;
    for (const AcceptedRow &row : checked.accepted)
        acceptedLines << row.line;
    EXPECT_EQ(acceptedLines, (QList<int>{2, 5, 12}));

    // write stores only the accepted rows of the check, which is why exactly three goods codes are
    // recorded below.
    SpreadsheetImport(db, ImportKind::Goods).write(checked);
    // Codes from the type's number, the file's own code kept; each code marked used.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT G_ID FROM B_Goods WHERE G_Name = '可乐'")).toString(), QStringLiteral("100000001"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT G_ID FROM B_Goods WHERE G_Name = '苏打水, 柠檬味'")).toString(), QStringLiteral("100000002"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_Goods WHERE G_ID = '00123' AND G_UnitRate = '550ml' AND TypeID = '0001'")), 1);
    // Three accepted goods give three codes in Dit_AutoID: the two generated ones and the file's
    // own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Dit_AutoID WHERE TableName = 'b_goods'")), 3);
    // Amounts exact, initials filled as the record fills them.
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT G_SalePrice FROM B_Goods WHERE G_ID = '100000002'"))), Money::parse(u"2.8"));
    // G_PinYin holds the name's initials, KL for 可乐.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT G_PinYin FROM B_Goods WHERE G_ID = '100000001'")).toString(), QStringLiteral("KL"));
    // A zero row in every store of both stock tables, and the base-unit barcode row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum")), 9);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM S_InitStoreGoodsSum")), 9);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_GoodsCodeBar WHERE isBase = 1 AND G_BarCode = '6901234567892' AND G_Unit = '瓶'")), 1);
    // One base barcode row for each accepted goods item.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_GoodsCodeBar WHERE isBase = 1")), 3);

    // The same file again: every good row is now refused by what the database holds.
    const ImportCheck again = checkFile(ImportKind::Goods, fixture("goods.csv"));
    EXPECT_TRUE(again.accepted.isEmpty());
    const std::string second = refusals(again);
    EXPECT_NE(second.find(lines({{2, QStringLiteral("条码“6901234567892”已经有货品存在；此单位规格的货品已经存在！！！")}})), std::string::npos) << second;
    EXPECT_NE(second.find(lines({{5, QStringLiteral("编号【00123】已经存在；此单位规格的货品已经存在！！！")}})), std::string::npos) << second;
}

TEST_F(ImportTest, ACancelOrAFailureLeavesNothing)
{
    // Three accepted rows are needed so that the cancel below stops part way through.
    const ImportCheck checked = checkFile(ImportKind::Goods, fixture("goods_gbk.csv"));
    ASSERT_EQ(checked.accepted.size(), 3);
    // The callback gets the count of rows written and returns true while it is below two and false
    // after; write then throws ImportCancelled, and the counts at the end show none of its rows
    // stayed.
    EXPECT_THROW(SpreadsheetImport(db, ImportKind::Goods).write(checked, [](qint64 written) { return written < 2; }), ImportCancelled);
    // Another PC takes the file's code between the check and the write.
    ImportCheck stale = checked;
    // A goods row with the file's code 00123 is inserted after the check, so writing the now stale
    // check clashes with it and write throws DbError.
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price) VALUES ('00123', '别的', '个', '0001', 1)"));
    EXPECT_THROW(SpreadsheetImport(db, ImportKind::Goods).write(stale), DbError);
    // Only the hand-inserted row remains: neither failed write left goods, stock, barcode or code
    // rows behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM B_Goods")), 1);
    for (const char *table : {"S_StoreGoodsSum", "S_InitStoreGoodsSum", "B_GoodsCodeBar", "Dit_AutoID"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)), 0) << table;
}

TEST_F(ImportTest, MappingIsGuessedFromTitlesAndRememberedByTitle)
{
    // Titles match after trimming, as ' 条形码 ' shows, and may be either a caption or the database
    // column name.
    const QStringList titles{QStringLiteral(" 条形码 "), QStringLiteral("品名"), QStringLiteral("货品编号"), QStringLiteral("编号"),
                             QStringLiteral("单位"), QStringLiteral("G_Price")};
    const Mapping guessed = guessMapping(ImportKind::Goods, titles);
    // Field 0 takes column 2 (货品编号) over column 3 (编号), field 1 column 1, field 2 the barcode
    // column 0, and field 3 the unit column 4.
    EXPECT_EQ(guessed.mid(0, 4), (Mapping{2, 1, 0, 4})) << "货品编号 wins the code over 编号";
    EXPECT_EQ(guessed[6], 5) << "the column name matches too";
    // No title names a goods type, so mappingRefusal names that required field as having no
    // column.
    EXPECT_EQ(mappingRefusal(ImportKind::Goods, guessed), QStringLiteral("以下字段没有对应的列：货品类型"));

    Mapping corrected = guessed;
    corrected[0] = 3; // the user takes 编号 for the code
    corrected[4] = -1;
    // The remembered mapping is written against the title text, so it can be applied to a file
    // whose columns come in another order.
    const QString remembered = mappingText(ImportKind::Goods, corrected, titles);
    // A later file with its columns in another order.
    const QStringList later{QStringLiteral("单位"), QStringLiteral("编号"), QStringLiteral("货品编号"), QStringLiteral("品名"), QStringLiteral("规格")};
    // In the later titles 编号 is column 1, 品名 column 3 and 单位 column 0, so fields 0, 1 and 3 follow
    // their titles to those columns.
    const Mapping restored = mappingFromText(ImportKind::Goods, remembered, later);
    EXPECT_EQ(restored[0], 1);
    EXPECT_EQ(restored[1], 3);
    EXPECT_EQ(restored[3], 0);
    EXPECT_EQ(restored[4], -1) << "a field left out stays out";

    // A mapping without a required column refuses the whole import.
    const ImportCheck refused = SpreadsheetImport(db, ImportKind::Goods).check(sheet({titles, {QStringLiteral("x")}}), guessed);
    EXPECT_FALSE(refused.refusal.isEmpty());
    EXPECT_TRUE(refused.accepted.isEmpty());
}

TEST_F(ImportTest, OpeningStockByStoreNameOrCodeAndGoodsCodeOrBarcode)
{
    // One goods item has a barcode and one has none, so rows can find goods by barcode or by code.
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price, G_BarCode) VALUES "
                              "('100000001', '可乐', '瓶', '0001', 2, '6901234567892'), ('100000002', '雪碧', '瓶', '0001', 2, NULL)"));
    // A zero opening-stock row exists for every store and goods pair; the import is expected to
    // set Init_Sum on these rows.
    db.execute(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum) SELECT S.StoreID, G.G_ID, 0 FROM B_Store S, B_Goods G"));
    const QStringList titles{QStringLiteral("仓库"), QStringLiteral("货品编号"), QStringLiteral("条码"), QStringLiteral("期初数量")};
    const SheetRows rows = sheet({titles,
                                  {QStringLiteral("总仓"), QString(), QStringLiteral("6901234567892"), QStringLiteral("12.5")},
                                  {QStringLiteral("02"), QStringLiteral("100000002"), QString(), QStringLiteral("3")},
                                  {QStringLiteral("01"), QStringLiteral("100000001"), QString(), QStringLiteral("1")},
                                  {QStringLiteral("后仓"), QStringLiteral("100000001"), QString(), QStringLiteral("1")},
                                  {QStringLiteral("03"), QStringLiteral("100000009"), QString(), QStringLiteral("1")},
                                  {QStringLiteral("03"), QStringLiteral("100000001"), QString(), QStringLiteral("-2")},
                                  {QStringLiteral("03"), QStringLiteral("100000001"), QString(), QStringLiteral("2x")}});
    SpreadsheetImport import(db, ImportKind::OpeningStock);
    const ImportCheck checked = import.check(rows, guessMapping(ImportKind::OpeningStock, titles));
    const QMap<int, QString> expected{
        {4, QStringLiteral("与第 2 行是同一仓库的同一货品")},
        {5, QStringLiteral("仓库“后仓”不存在")},
        {6, QStringLiteral("货品编号“100000009”不存在")},
        {7, QStringLiteral("期初数量不能是负数")},
        {8, QStringLiteral("期初数量“2x”不是数字")},
    };
    EXPECT_EQ(refusals(checked), lines(expected));
    import.write(checked);
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT Init_Sum FROM S_InitStoreGoodsSum WHERE StoreID = '01' AND G_ID = '100000001'"))),
              Money::parse(u"12.5"));
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT Init_Sum FROM S_InitStoreGoodsSum WHERE StoreID = '02' AND G_ID = '100000002'"))),
              Money::parse(u"3"));

    // After a month-end close opening stock no longer changes.
    db.execute(QStringLiteral("INSERT INTO S_EndMonthCurse (E_Date, E_Man) VALUES (?, '会计')"), {QDateTime(QDate(2026, 12, 31), QTime(0, 0))});
    // Once a month-end close row exists, check returns a refusal for the whole import on the same
    // rows.
    EXPECT_EQ(import.check(rows, guessMapping(ImportKind::OpeningStock, titles)).refusal, QStringLiteral("帐套已经结过了帐，不可以修改期初库存！！！"));
}

TEST_F(ImportTest, ClientsAndVendorsGetCodesTypesAndUniqueNames)
{
    // Client and vendor types share the code '01' but have different names, and the existing
    // client takes code 001.
    db.execute(QStringLiteral("INSERT INTO B_ClientType (TypeID, T_Name) VALUES ('01', '批发')"));
    db.execute(QStringLiteral("INSERT INTO B_VendorType (TypeID, V_Name) VALUES ('01', '厂家')"));
    db.execute(QStringLiteral("INSERT INTO B_Client (C_ID, C_Name, TypeID) VALUES ('001', '老客户', '01')"));
    struct Case
    {
        ImportKind kind;
        QString table, prefix, caption;
    };
    // One sheet is run as clients and then as vendors; caption is the name field's caption as it
    // appears in the refusal text.
    for (const Case &c : {Case{ImportKind::Clients, QStringLiteral("B_Client"), QStringLiteral("C"), QStringLiteral("客户简称")},
                          Case{ImportKind::Vendors, QStringLiteral("B_Vendor"), QStringLiteral("V"), QStringLiteral("供应商简称")}}) {
        const QStringList titles{QStringLiteral("名称"), QStringLiteral("类型"), QStringLiteral("手机"), QStringLiteral("编号")};
        const SheetRows rows = sheet({titles,
                                      {QStringLiteral("新华超市"), QStringLiteral("01"), QStringLiteral("13800000000")},
                                      {QStringLiteral("老客户"), QStringLiteral("批发")},
                                      {QStringLiteral("新华超市"), QStringLiteral("01")},
                                      {QStringLiteral("东风商行"), QStringLiteral("零售")},
                                      {QString(), QStringLiteral("01")},
                                      {QStringLiteral("南方批发"), QStringLiteral("厂家"), QString(), QStringLiteral("007")}});
        SpreadsheetImport import(db, c.kind);
        const ImportCheck checked = import.check(rows, guessMapping(c.kind, titles));
        QMap<int, QString> expected{{4, c.caption + QStringLiteral("“新华超市”与第 2 行重复")},
                                    {5, QStringLiteral("类型“零售”不存在")},
                                    {6, c.caption + QStringLiteral("的值不能为空！")}};
        // Each kind has its own types: "批发" is a client type, "厂家" a vendor type.
        if (c.kind == ImportKind::Clients) {
            expected.insert(3, QStringLiteral("客户简称【老客户】已经存在"));
            expected.insert(7, QStringLiteral("类型“厂家”不存在"));
        } else {
            expected.insert(3, QStringLiteral("类型“批发”不存在"));
        }
        EXPECT_EQ(refusals(checked), lines(expected)) << c.table.toStdString();
        import.write(checked);
        // The column names are built from the prefix and quoted, so one query reads either table.
        const QString code = db.quote(c.prefix + QStringLiteral("_ID"));
        const QString name = db.quote(c.prefix + QStringLiteral("_Name"));
        // The client gets 002 because 001 is taken and the vendor starts at 001; CVJP holds the
        // name's initials, XHCS.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT %1 || '/' || TypeID || '/' || %2 || '/' || CVJP FROM %3 WHERE %4 = '新华超市'")
                                .arg(code, db.quote(c.prefix + QStringLiteral("_Mobile")), c.table, name))
                      .toString(),
                  c.kind == ImportKind::Clients ? QStringLiteral("002/01/13800000000/XHCS") : QStringLiteral("001/01/13800000000/XHCS"));
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT V_ID FROM B_Vendor WHERE V_Name = '南方批发'")).toString(), QStringLiteral("007"));
}

TEST_F(ImportTest, MembersWithBalancesGetTheirOpeningLedgerRow)
{
    db.execute(QStringLiteral("INSERT INTO P_VIP (VIP, V_Name) VALUES ('8801', '老会员')"));
    const QStringList titles{QStringLiteral("卡号"), QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("手机"),
                             QStringLiteral("卡类型"), QStringLiteral("折扣"), QStringLiteral("余额")};
    const SheetRows rows = sheet({titles,
                                  {QStringLiteral("8802"), QStringLiteral("张三"), QStringLiteral("女"), QStringLiteral("13900000000"),
                                   QStringLiteral("储值卡"), QStringLiteral("0.95"), QStringLiteral("100.50")},
                                  {QStringLiteral("8803"), QStringLiteral("李四")},
                                  {QStringLiteral("8801"), QStringLiteral("王五")},
                                  {QStringLiteral("8804"), QStringLiteral("赵六"), QStringLiteral("未知")},
                                  {QStringLiteral("8805"), QStringLiteral("钱七"), QString(), QString(), QStringLiteral("金卡")},
                                  {QStringLiteral("8806"), QStringLiteral("孙八"), QString(), QString(), QString(), QStringLiteral("1.2")},
                                  {QStringLiteral("8803"), QStringLiteral("周九")}});
    // The options carry the operator name and the time that the import runs with.
    SpreadsheetImport::Options options;
    options.operatorName = QStringLiteral("管理员");
    options.when = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
    SpreadsheetImport import(db, ImportKind::Members, options);
    const ImportCheck checked = import.check(rows, guessMapping(ImportKind::Members, titles));
    const QMap<int, QString> expected{
        {4, QStringLiteral("卡号 8801 已经存在")},
        {5, QStringLiteral("性别“未知”只能是男或女")},
        {6, QStringLiteral("卡类型“金卡”不存在")},
        {7, QStringLiteral("折扣必须大于 0 且不大于 1")},
        {8, QStringLiteral("卡号“8803”与第 3 行重复")},
    };
    EXPECT_EQ(refusals(checked), lines(expected));
    import.write(checked);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT V_Name || '/' || V_Sex || '/' || VType || '/' || V_Mobil || '/' || UseState FROM P_VIP WHERE VIP = '8802'"))
                  .toString(),
              QStringLiteral("张三/女/储值卡/13900000000/使用中"));
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT DisCountNum FROM P_VIP WHERE VIP = '8802'"))), Money::parse(u"0.95"));
    // An empty discount is written as 1.
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT DisCountNum FROM P_VIP WHERE VIP = '8803'"))), Money::parse(u"1"));
    // The 100.50 balance of card 8802 becomes the amount of its opening ledger row, read back as
    // 100.5.
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT CMoney FROM P_VIPMoney WHERE VIP = '8802'"))), Money::parse(u"100.5"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney")), 1) << "no ledger row for a card without balance";
}

// Workbooks of every kind as LibreOffice writes them: phone numbers and balances stored as
// numbers, card numbers as text with leading zeros, a quoted comma in an address.
TEST_F(ImportTest, EveryKindFromWorkbooksWrittenByLibreOffice)
{
    db.execute(QStringLiteral("INSERT INTO B_ClientType (TypeID, T_Name) VALUES ('01', '批发')"));
    db.execute(QStringLiteral("INSERT INTO B_VendorType (TypeID, V_Name) VALUES ('01', '厂家')"));
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price, G_BarCode) VALUES ('100000001', '可乐', '瓶', '0001', 2, '6901234567892')"));
    // Zero stock rows for goods 100000001 in all three stores, for the opening-stock workbook to
    // fill.
    db.execute(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum) SELECT StoreID, '100000001', 0 FROM B_Store"));
    struct Case
    {
        ImportKind kind;
        const char *file;
        int rows;
        QString written; // read back after the import
        QString query;
    };
    // Each case names a fixture, how many rows it must accept, and the text its query must read
    // back after the write.
    const QList<Case> cases{
        {ImportKind::OpeningStock, "stock.xls", 2, QStringLiteral("15.5"), QStringLiteral("SELECT SUM(Init_Sum) FROM S_InitStoreGoodsSum")},
        {ImportKind::Clients, "clients.xlsx", 1, QStringLiteral("001/13800000000/人民路 1 号, 二楼"),
         QStringLiteral("SELECT C_ID || '/' || C_Mobile || '/' || C_Addr FROM B_Client")},
        {ImportKind::Vendors, "vendors.xls", 1, QStringLiteral("南方食品厂/020-88886666"), QStringLiteral("SELECT V_Name || '/' || V_Tel1 FROM B_Vendor")},
        {ImportKind::Members, "members.xlsx", 2, QStringLiteral("000123/李四,8802/张三/13900000000"),
         QStringLiteral("SELECT VIP || '/' || V_Name || COALESCE('/' || V_Mobil, '') FROM P_VIP ORDER BY VIP")},
    };
    for (const Case &c : cases) {
        // Names the fixture in gtest's output when a check inside the loop fails.
        SCOPED_TRACE(c.file);
        const ImportCheck checked = checkFile(c.kind, fixture(c.file));
        // Every row in these fixtures must pass.
        EXPECT_EQ(refusals(checked), std::string());
        EXPECT_EQ(checked.accepted.size(), c.rows);
        SpreadsheetImport(db, c.kind).write(checked);
        QStringList values;
        QSqlQuery rows = db.exec(c.query);
        while (rows.next())
            values << rows.value(0).toString();
        // Stock is compared as Money so the summed amount matches by value, not by its text form.
        if (c.kind == ImportKind::OpeningStock)
            EXPECT_EQ(Money::fromVariant(values.value(0)), Money::parse(c.written));
        else
            EXPECT_EQ(values.join(u','), c.written);
    }
    // The members workbook's balance for card 8802 lands in YMoney as 100.5.
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT YMoney FROM P_VIP WHERE VIP = '8802'"))), Money::parse(u"100.5"));
}
