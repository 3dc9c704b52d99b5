/*
 * Tests that money amounts stored as decimals stay exact on whichever engine the scratch database
 * runs: SQL sums, comparisons and sorting, the dialect's unit and rounding expressions, stock
 * movements, the Dataset's write-back, and the SQLite rebuild of a table that held binary reals.
 * The helpers turn literal text into Money, bind it as a QVariant parameter, and read a result
 * back through Money::fromVariant, flagging any value that cannot be read as a decimal. Each test
 * opens its own ScratchDatabase, so no test depends on another's rows.
 */
#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/money.h"
#include "core/schema/migrator.h"
#include "core/schema/schema.h"
#include "core/transaction.h"
#include "services/stock/stockrows.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// The parse result is dereferenced without a check, so only well-formed literals may be passed.
Money money(const char *text)
{
    return *Money::parse(QLatin1StringView(text));
}

// Parameters are bound as Money values rather than as text or double, so the engine receives the
// decimal itself.
QVariant bound(const char *text)
{
    return QVariant::fromValue(money(text));
}

// A value that is not a decimal is reported as a failure with its text, and a zero Money is
// returned so that the caller's comparison fails too instead of the test crashing.
Money decimalOf(const QVariant &value)
{
    const std::optional<Money> m = Money::fromVariant(value);
    EXPECT_TRUE(m.has_value()) << value.toString().toStdString();
    return m.value_or(Money());
}

// A store and a goods item with their stock rows, as the dictionaries leave them.
void storeWithGoods(Database &db)
{
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '饮料', 1, '10')"));
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price) VALUES ('100000001', '可乐', '瓶', '0001', ?)"),
               {bound("2.5")});
    db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('009', '散装仓')"));
    // Seeds the stock rows for store 009, so the later updates of S_StoreGoodsSum WHERE StoreID =
    // '009' have a row to change.
    StockRows(db).seedStore(QStringLiteral("009"));
}

} // namespace

// Ten thousand amounts of 0.1 add up to exactly 1000 on either engine, in SQL and when read.
TEST(Decimals, SumsAreExact)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    {
        // One transaction wraps all 10000 inserts, and the single prepared statement is reused for
        // each row.
        Transaction transaction(db);
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO C_FundInComeDetail (F_ID, F_Money) VALUES (?, ?)"));
        for (int i = 0; i < 10000; ++i)
            db.run(insert, {QStringLiteral("SR%1").arg(i), bound("0.1")});
        transaction.commit();
    }
    // Adding 0.1 ten thousand times in binary floating point would not land exactly on 1000; here
    // the sum must equal 1000 exactly.
    EXPECT_EQ(decimalOf(db.scalar(QStringLiteral("SELECT SUM(F_Money) FROM C_FundInComeDetail"))), money("1000"));
    // The comparison is made in SQL against a literal, so the engine's own value must equal the
    // number, not only the value after it is read.
    const QString sumEquals = QStringLiteral("SELECT 1 FROM (SELECT SUM(F_Money) AS s FROM C_FundInComeDetail) t WHERE s = ");
    EXPECT_TRUE(db.exists(sumEquals + QStringLiteral("1000")));
    // Fractions stay exact too, and compare exactly with a literal.
    db.execute(QStringLiteral("DELETE FROM C_FundInComeDetail WHERE F_ID NOT IN ('SR1', 'SR2', 'SR3')"));
    // This leaves SR1 = 0.1, SR2 = 0.2 and SR3 = -0.3, whose sum must be exactly zero.
    db.execute(QStringLiteral("UPDATE C_FundInComeDetail SET F_Money = ? WHERE F_ID = 'SR2'"), {bound("0.2")});
    db.execute(QStringLiteral("UPDATE C_FundInComeDetail SET F_Money = ? WHERE F_ID = 'SR3'"), {bound("-0.3")});
    EXPECT_EQ(decimalOf(db.scalar(QStringLiteral("SELECT SUM(F_Money) FROM C_FundInComeDetail"))), Money());
    EXPECT_TRUE(db.exists(sumEquals + QStringLiteral("0")));
    // With SR3 now 0.3 the sum is 0.1 + 0.2 + 0.3 = 0.6.
    db.execute(QStringLiteral("UPDATE C_FundInComeDetail SET F_Money = ? WHERE F_ID = 'SR3'"), {bound("0.3")});
    EXPECT_TRUE(db.exists(sumEquals + QStringLiteral("0.6")));
    // SUM over no rows gives NULL, not zero, and it stays NULL when read.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT SUM(F_Money) FROM C_FundInComeDetail WHERE 1 = 0")).isNull());
}

// Arithmetic on stored decimals in whole ten-thousandths, the same on both engines: no binary
// real on the way, and products beyond 64 bits divided exactly.
TEST(Decimals, ExactArithmeticInSql)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    const SqlDialect &sql = db.dialect();
    // The amounts cover the smallest step, a negative value, an ordinary value and the largest
    // value with four places; each one is stored, read as units, raised by one unit in SQL and
    // read back.
    for (const char *amount : {"0.0001", "-12.3456", "1234.56", "99999999999.9999"}) {
        db.execute(QStringLiteral("DELETE FROM C_FundInComeDetail"));
        db.execute(QStringLiteral("INSERT INTO C_FundInComeDetail (F_ID, F_Money) VALUES ('A', ?)"), {bound(amount)});
        // decimalUnits turns a column into its whole count of ten-thousandths; for example,
        // 1234.56 gives 12345600 and -12.3456 gives -123456.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT %1 FROM C_FundInComeDetail").arg(sql.decimalUnits(QStringLiteral("F_Money")))).toLongLong(),
                  money(amount).units())
            << amount;
        // decimalFromUnits turns units back into a decimal, so 99999999999.9999 plus one unit must
        // come back as exactly 100000000000.
        db.execute(QStringLiteral("UPDATE C_FundInComeDetail SET F_Money = %1")
                       .arg(sql.decimalFromUnits(sql.decimalUnits(QStringLiteral("F_Money")) + QStringLiteral(" + 1"))));
        EXPECT_EQ(decimalOf(db.scalar(QStringLiteral("SELECT F_Money FROM C_FundInComeDetail"))), money(amount) + Money::fromUnits(1)) << amount;
    }
    // A NULL operand stays NULL through decimalUnits.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT %1").arg(sql.decimalUnits(QStringLiteral("NULL")))).isNull());

    // Each case is a × b / c rounded to a whole number, half away from zero: 4 × 1 / 8 = 0.5 gives
    // 1, 3 / 8 = 0.375 gives 0, and 20000 / 3 = 6666.67 gives 6667.
    const struct
    {
        qint64 a, b, c, rounded;
    } products[] = {{1, 1, 8, 0}, {4, 1, 8, 1}, {3, 1, 8, 0}, {10000, 1, 3, 3333}, {20000, 1, 3, 6667},
                    {900000000000000, 33333330000, 10000000000000, 2999999700000}};
    // The last case multiplies to about 3 × 10^25, beyond 64 bits, yet dividing by 10^13 must give
    // exactly 2999999700000.
    for (const auto &p : products)
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT %1").arg(sql.mulDivRounded(QString::number(p.a), QString::number(p.b), QString::number(p.c))))
                      .toLongLong(),
                  p.rounded)
            << p.a << " x " << p.b << " / " << p.c;
}

// Decimals compare and sort as numbers (not as text), to four places.
TEST(Decimals, CompareAndSortAsNumbers)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // As text, "10" and "100.0001" would sort before "9"; in numeric order the amounts run -1.5,
    // 0.25, 9, 10, 100.0001.
    const char *amounts[] = {"9", "10", "-1.5", "0.25", "100.0001"};
    for (int i = 0; i < 5; ++i)
        db.execute(QStringLiteral("INSERT INTO C_FundInComeDetail (F_ID, F_Money) VALUES (?, ?)"), {QString::number(i), bound(amounts[i])});
    QSqlQuery ordered = db.exec(QStringLiteral("SELECT F_Money FROM C_FundInComeDetail ORDER BY F_Money"));
    QList<Money> seen;
    while (ordered.next())
        seen << decimalOf(ordered.value(0));
    EXPECT_EQ(seen, (QList<Money>{money("-1.5"), money("0.25"), money("9"), money("10"), money("100.0001")}));

    // Each case pairs a WHERE condition with an optional parameter and the expected row count; an
    // invalid QVariant means no parameter is bound.
    struct Case
    {
        const char *condition;
        QVariant value;
        int rows;
    };
    // The same conditions are bound both as Money and as a plain double or int, so each kind must
    // compare as a number; > 9.5 matches 10 and 100.0001, and <> 0 matches all five rows.
    const Case cases[] = {
        {"F_Money > ?", bound("9.5"), 2},  {"F_Money > ?", 9.5, 2},          {"F_Money = ?", bound("0.25"), 1},
        {"F_Money = ?", 10, 1},            {"F_Money < 0", QVariant(), 1},   {"F_Money >= 100", QVariant(), 1},
        {"F_Money <> 0", QVariant(), 5},
    };
    for (const Case &c : cases) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM C_FundInComeDetail WHERE ") + QLatin1StringView(c.condition);
        const QVariantList params = c.value.isValid() ? QVariantList{c.value} : QVariantList{};
        EXPECT_EQ(db.scalar(sql, params).toInt(), c.rows) << c.condition;
    }
    // MAX picks the numeric maximum, not the last value in text order.
    EXPECT_EQ(decimalOf(db.scalar(QStringLiteral("SELECT MAX(F_Money) FROM C_FundInComeDetail"))), money("100.0001"));
}

// The dialect's decimal expressions compute exactly on both engines, and round products and
// quotients half away from zero once, where binary reals would drift or round twice.
TEST(Decimals, ArithmeticIsExact)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    const SqlDialect &d = db.dialect();
    // Both operands are positional placeholders, bound in order as left then right.
    const QString a = QStringLiteral("?"), b = QStringLiteral("?");
    struct Case
    {
        QString expression;
        const char *left;
        const char *right;
        const char *result;
    };
    // The third argument of decimalProduct and decimalQuotient sets the decimal places kept. For
    // example, 2.0199 × 0.5025 = 1.01499975 rounds once to 1.01, whereas rounding first to 1.0150
    // would give 1.02. Also, -2 / 3 gives -0.6667 and 5 / 2 = 2.5 gives 3.
    const Case cases[] = {
        {d.decimalSum(a, b), "0.1", "0.2", "0.3"},
        {d.decimalDifference(a, b), "0.3", "0.1", "0.2"},
        {d.decimalDifference(a, b), "1000.1", "1000.3", "-0.2"},
        {d.decimalProduct(a, b, 2), "10.01", "0.95", "9.51"},      // 9.5095
        {d.decimalProduct(a, b, 2), "1.0050", "1", "1.01"},        // a half goes away from zero
        {d.decimalProduct(a, b, 2), "-2.675", "1", "-2.68"},
        {d.decimalProduct(a, b, 2), "2.0199", "0.5025", "1.01"},   // 1.01499975: rounded once, not via 1.0150
        {d.decimalProduct(a, b, 4), "0.3333", "3", "0.9999"},
        {d.decimalProduct(a, b, 0), "2.5", "1", "3"},
        {d.decimalQuotient(a, b, 4), "1", "3", "0.3333"},
        {d.decimalQuotient(a, b, 4), "-2", "3", "-0.6667"},
        {d.decimalQuotient(a, b, 4), "7.5", "2", "3.75"},
        {d.decimalQuotient(a, b, 0), "5", "2", "3"},
    };
    for (const Case &c : cases) {
        // Each expression is evaluated with both operands bound as Money.
        const QVariant result = db.scalar(QStringLiteral("SELECT ") + c.expression, {bound(c.left), bound(c.right)});
        EXPECT_EQ(decimalOf(result), money(c.result)) << c.expression.toStdString() << " " << c.left << ", " << c.right;
        // The result compares as the number it is.
        EXPECT_TRUE(db.exists(QStringLiteral("SELECT 1 WHERE %1 = %2").arg(c.expression, QLatin1StringView(c.result)),
                              {bound(c.left), bound(c.right)}))
            << c.expression.toStdString();
    }
    // A NULL operand makes the product NULL.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT ") + d.decimalProduct(a, b, 2), {QVariant(), bound("2")}).isNull());
}

// Stock that comes and goes in fractions returns to zero, and the store may then go.
TEST(Decimals, MovementsThatCancelLeaveNoStock)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    storeWithGoods(db);
    StockRows stock(db);
    // Starting from the seeded zero, 1000.1 and 0.2 and then -1000 leave 0.3 in stock after each
    // step; the loop stops there so the last -0.3 is applied on its own below.
    for (const char *movement : {"1000.1", "0.2", "-1000", "-0.3"}) {
        db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = S_Sum + ? WHERE StoreID = '009'"), {bound(movement)});
        EXPECT_TRUE(stock.storeHoldsStock(QStringLiteral("009"))) << movement;
        if (QLatin1StringView(movement) == u"-1000")
            break;
    }
    // 0.3 - 0.3 must come out exactly zero; a binary remainder would leave the store holding
    // stock.
    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = S_Sum + ? WHERE StoreID = '009'"), {bound("-0.3")});
    EXPECT_FALSE(stock.storeHoldsStock(QStringLiteral("009")));
    EXPECT_FALSE(stock.goodsHoldsStock(QStringLiteral("100000001")));

    Dataset rows(db);
    rows.open(QStringLiteral("SELECT S_Sum, Price FROM S_StoreGoodsSum WHERE StoreID = '009'"));
    // Column 0 is S_Sum; being of the decimal kind, its values convert to Money.
    EXPECT_EQ(rows.fieldKind(0), FieldKind::Decimal);
    EXPECT_TRUE(rows.value(u"S_Sum").value<Money>().isZero());
    EXPECT_EQ(rows.value(u"Price").value<Money>(), money("2.5"));
}

// A cached row writes decimals back exactly and reads them as they were typed.
TEST(Decimals, DatasetKeepsDecimalsExact)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    Dataset banks(db);
    banks.setUpdateTable(QStringLiteral("B_Bank"));
    banks.open(QStringLiteral("SELECT * FROM B_Bank"));
    banks.append();
    banks.setValue(u"B_ID", QStringLiteral("009"));
    banks.setValue(u"B_Name", QStringLiteral("备用金"));
    // The amount is set as text and written on applyUpdates; it is then checked directly in the
    // table and again after requery.
    banks.setValue(u"MoneySum", QStringLiteral("1234.0001"));
    banks.applyUpdates();
    EXPECT_EQ(decimalOf(db.scalar(QStringLiteral("SELECT MoneySum FROM B_Bank WHERE B_ID = '009'"))), money("1234.0001"));
    banks.requery();
    // The saved row must be found again after requery before its value is read.
    ASSERT_TRUE(banks.locate(u"B_ID", QStringLiteral("009")));
    EXPECT_EQ(banks.value(u"MoneySum").value<Money>(), money("1234.0001"));
}

// An SQLite database of the first version kept decimals as binary reals: the upgrade
// makes the tables anew with exact decimals and keeps every row and reference.
TEST(Decimals, SqliteTablesAreRebuiltWithTheirRows)
{
    // Other engines skip this test.
    if (test::engineUnderTest() != Engine::SQLite)
        GTEST_SKIP() << "only SQLite stores decimals differently from the first version";
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    storeWithGoods(db);
    // The first version's storage: a binary real with its drift.
    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = 0.1 + 0.2, Price = 2.5"));
    // The current table stores S_Sum as text, so the real result of 0.1 + 0.2 is not kept as a
    // binary real here.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT typeof(S_Sum) FROM S_StoreGoodsSum")).toString(), QStringLiteral("text"));
    // Recreates the older shape: rows are copied aside, the table is dropped and made again with
    // S_Sum REAL and no unique key, and the rows are restored with the real 0.1 + 0.2 and their
    // Aut_ID values.
    db.execute(QStringLiteral("CREATE TABLE S_Old AS SELECT * FROM S_StoreGoodsSum"));
    db.execute(QStringLiteral("DROP TABLE S_StoreGoodsSum"));
    db.execute(QStringLiteral("CREATE TABLE S_StoreGoodsSum (Aut_ID INTEGER PRIMARY KEY AUTOINCREMENT, StoreID VARCHAR(10) NOT NULL "
                              "REFERENCES B_Store (StoreID) ON DELETE CASCADE, G_ID VARCHAR(20) NOT NULL, S_Sum REAL DEFAULT 0, "
                              "Price NUMERIC(19,4) DEFAULT 0, cal1sum REAL, cal2sum REAL, cal3sum REAL, cal4sum REAL, cal5sum REAL)"));
    db.execute(QStringLiteral("CREATE INDEX ix_s_storegoodssum_g_id ON S_StoreGoodsSum (G_ID)"));
    db.execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (Aut_ID, StoreID, G_ID, S_Sum, Price) SELECT Aut_ID, StoreID, G_ID, 0.1 + 0.2, 2.5 FROM S_Old"));
    db.execute(QStringLiteral("DROP TABLE S_Old"));

    const schema::Schema &schema = schema::Schema::instance();
    {
        Transaction transaction(db);
        // The rebuild runs with the schema's definition of the table inside a transaction, which
        // is committed only if it returns without throwing.
        SchemaMigrator::rebuildSqliteTable(db, schema, *schema.table(u"S_StoreGoodsSum"), 1);
        transaction.commit();
    }
    // After the rebuild S_Sum is stored as text, and the drifted real now reads as exactly 0.3.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT typeof(S_Sum) || ' ' || S_Sum || ' ' || Price FROM S_StoreGoodsSum")).toString(),
              QStringLiteral("text 0.3 2.5"));
    // The rebuilt table still has an index.
    EXPECT_TRUE(db.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND tbl_name = 'S_StoreGoodsSum'")));
    // The goods item's new unique key and references came with the table: a stray row is refused.
    EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID) VALUES ('009', '100000001')")), DbError);
    // A row naming an unknown store is refused by the reference to B_Store.
    EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID) VALUES ('nowhere', 'x')")), DbError);
    // Subtracting 0.3 leaves exactly zero, so the store no longer holds stock.
    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = S_Sum - ?"), {bound("0.3")});
    EXPECT_FALSE(StockRows(db).storeHoldsStock(QStringLiteral("009")));
}
