/*
 * Checks the schema and its migrator against scratch databases. upgrade builds or extends the
 * tables the schema declares and adds its initial data once, and it refuses a database newer than
 * the program. The tables' references, unique keys and checks refuse bad rows with typed DbError
 * kinds. errorOf turns a thrown DbError into a value so a test can inspect its kind, count reads
 * one integer, and seedStoresAndGoods fills two stores, two goods and their stock rows.
 */
#include "support/testdatabase.h"

#include "core/schema/migrator.h"
#include "core/schema/schema.h"

#include <gtest/gtest.h>

using namespace pk;

namespace {

// When the statement throws no DbError the test is failed, and a placeholder of kind Other comes
// back so the caller's own checks still have a value to run on.
DbError errorOf(const std::function<void()> &statement)
{
    try {
        statement();
    } catch (const DbError &e) {
        return e;
    }
    ADD_FAILURE() << "the statement did not fail";
    return DbError(DbErrorKind::Other, StatementKind::Other, QString());
}

int count(Database &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toInt();
}

void seedStoresAndGoods(Database &db)
{
    db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓'), ('02', '门店')"));
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '饮料', 1, '10')"));
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price) VALUES "
                              "('100000001', '可乐', '瓶', '0001', 2.5), ('100000002', '雪碧', '瓶', '0001', 2.4)"));
    // Each stock table gets a row for every store and goods pair by a cross join, 2 × 2 = 4 rows,
    // priced from the goods.
    for (const char *table : {"S_StoreGoodsSum", "S_InitStoreGoodsSum"})
        db.execute(QStringLiteral("INSERT INTO %1 (StoreID, G_ID, Price) SELECT S.StoreID, G.G_ID, G.G_Price FROM B_Store S, B_Goods G")
                       .arg(QLatin1String(table)));
}

} // namespace

TEST(Schema, NewDatabaseGetsEveryTableAndUpgradingAgainChangesNothing)
{
    // Content::Empty starts with no tables, so the installed version reads 0.
    test::ScratchDatabase scratch(test::ScratchDatabase::Content::Empty);
    Database &db = scratch.db();
    EXPECT_EQ(SchemaMigrator::installedVersion(db), 0);
    SchemaMigrator::upgrade(db);
    const schema::Schema &schema = schema::Schema::instance();
    EXPECT_EQ(SchemaMigrator::installedVersion(db), schema.version());
    for (const schema::Table *table : schema.tables()) {
        ASSERT_TRUE(db.hasTable(table->name)) << table->name.toStdString();
        // Column counts are compared, so a declared column the engine lacks, or an extra one,
        // shows here.
        EXPECT_EQ(db.tableColumns(table->name).size(), table->columns.size()) << table->name.toStdString();
    }
    const int units = count(db, QStringLiteral("SELECT COUNT(*) FROM B_Unit"));
    // A second upgrade at the current version must add no initial data and keep the version table
    // at one row.
    SchemaMigrator::upgrade(db);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM B_Unit")), units) << "initial data is not added twice";
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM Dit_SchemaVersion")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Name FROM B_Greenness WHERE GG_ID = 1")).toString(), QStringLiteral("生鲜货品"));
}

TEST(Schema, TextSizesAreDeclaredOnceForEditorsAndEngines)
{
    // Table and column lookups ignore case: b_bank and b_id find the same entries as their
    // declared names.
    const schema::Table *bank = schema::Schema::instance().table(u"b_bank");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->column(u"B_Name")->size, 20);
    EXPECT_EQ(bank->column(u"b_id")->size, 10);
    EXPECT_EQ(schema::Schema::instance().table(u"B_Goods")->column(u"G_Unit")->size, 4);
    for (const schema::Table *table : schema::Schema::instance().tables()) {
        for (const schema::Column &c : table->columns) {
            if (c.type == schema::ColumnType::Text) {
                EXPECT_GT(c.size, 0) << table->name.toStdString() << "." << c.name.toStdString();
            }
        }
    }
}

TEST(Schema, ADatabaseOfANewerProgramIsRefusedUntouched)
{
    // The default content already holds an installed schema, so only its version number is raised
    // here.
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    const int newer = schema::Schema::instance().version() + 1;
    db.execute(QStringLiteral("UPDATE Dit_SchemaVersion SET Version = ?"), {newer});
    // upgrade throws a Schema error and leaves the stored version as it was.
    const DbError refused = errorOf([&] { SchemaMigrator::upgrade(db); });
    EXPECT_EQ(refused.kind(), DbErrorKind::Schema);
    EXPECT_EQ(SchemaMigrator::installedVersion(db), newer);
}

TEST(Schema, UpgradeAddsTablesColumnsAndDataAndKeepsRows)
{
    test::ScratchDatabase scratch(test::ScratchDatabase::Content::Empty);
    Database &db = scratch.db();

    // Two Schema objects stand for two program versions: first keeps its default version and
    // second is set to 2.
    schema::Schema first;
    first.define(QStringLiteral("Dit_SchemaVersion")).integer(QStringLiteral("Version")).required();
    first.define(QStringLiteral("T_Shelf")).identity().code(QStringLiteral("ShelfID"), 10).text(QStringLiteral("Name"), 20);
    SchemaMigrator::upgrade(db, first);
    db.execute(QStringLiteral("INSERT INTO T_Shelf (ShelfID, Name) VALUES ('A1', '一号架')"));

    schema::Schema second;
    second.setVersion(2);
    second.define(QStringLiteral("Dit_SchemaVersion")).integer(QStringLiteral("Version")).required();
    // since(2) marks Height as added in version 2, so upgrading adds the column to the table and
    // keeps its existing row.
    second.define(QStringLiteral("T_Shelf"))
        .identity()
        .code(QStringLiteral("ShelfID"), 10)
        .text(QStringLiteral("Name"), 20)
        .integer(QStringLiteral("Height")).since(2);
    // The table is new in version 2, and its ShelfID must name an existing shelf, as the failing
    // insert of ZZ below shows.
    second.define(QStringLiteral("T_ShelfLog"), 2).identity().text(QStringLiteral("ShelfID"), 10).references(
        QStringLiteral("T_Shelf"), QStringLiteral("ShelfID"));
    // The step for version 2 runs once Height exists, since its UPDATE succeeds; 180 is then read
    // back.
    second.addStep(2, [](Database &d) { d.execute(QStringLiteral("UPDATE T_Shelf SET Height = 180")); });
    SchemaMigrator::upgrade(db, second);

    EXPECT_EQ(SchemaMigrator::installedVersion(db), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Name FROM T_Shelf WHERE ShelfID = 'A1'")).toString(), QStringLiteral("一号架"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Height FROM T_Shelf")).toInt(), 180);
    EXPECT_TRUE(db.hasTable(QStringLiteral("T_ShelfLog")));
    EXPECT_EQ(errorOf([&] { db.execute(QStringLiteral("INSERT INTO T_ShelfLog (ShelfID) VALUES ('ZZ')")); }).kind(),
              DbErrorKind::ForeignKey);
}

TEST(Schema, UsedCodesCanNeitherBeDeletedNorRenamed)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("INSERT INTO B_ClientType (TypeID, T_Name) VALUES ('001', '零售客户'), ('002', '批发客户')"));
    db.execute(QStringLiteral("INSERT INTO B_Client (C_ID, C_Name, TypeID) VALUES ('C001', '张三', '001')"));

    // B_Client's row still uses type 001, so deleting or renaming that code is refused, while the
    // unused 002 deletes.
    const DbError deleted = errorOf([&] { db.execute(QStringLiteral("DELETE FROM B_ClientType WHERE TypeID = '001'")); });
    EXPECT_TRUE(deleted.isForeignKeyOnDelete());
    const DbError renamed = errorOf([&] { db.execute(QStringLiteral("UPDATE B_ClientType SET TypeID = '009' WHERE TypeID = '001'")); });
    EXPECT_TRUE(renamed.isForeignKeyOnUpdate());
    db.execute(QStringLiteral("DELETE FROM B_ClientType WHERE TypeID = '002'"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM B_ClientType")), 1);

    // A tree row whose level disagrees with its code is refused by the engine.
    EXPECT_EQ(errorOf([&] { db.execute(QStringLiteral("INSERT INTO B_Area (AreaID, Name, LevelNum) VALUES ('00010002', '城东', 1)")); })
                  .kind(),
              DbErrorKind::InvalidValue);
    // The four-character code with level 1 is accepted, where the eight-character one with level 1
    // was refused.
    db.execute(QStringLiteral("INSERT INTO B_Area (AreaID, Name, LevelNum) VALUES ('0001', '城区', 1)"));
}

TEST(Schema, StockRowsGoWithTheirStoreOrGoodsButOtherReferencesStillRefuse)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    seedStoresAndGoods(db);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum")), 4);

    // Deleting a goods item first and its stock rows afterwards works in either order.
    db.execute(QStringLiteral("DELETE FROM B_Goods WHERE G_ID = '100000002'"));
    db.execute(QStringLiteral("DELETE FROM S_StoreGoodsSum WHERE G_ID = '100000002'"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum")), 2);
    // S_InitStoreGoodsSum drops from 4 to 2 rows without a delete of its own, so its rows went
    // with the deleted goods.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_InitStoreGoodsSum")), 2);

    // A till that sells from the store keeps the store and, with it, its stock rows.
    db.execute(QStringLiteral("INSERT INTO P_Machine (M_ID, M_Name, StoreID) VALUES ('01', '一号机', '02')"));
    // P_Machine still names store 02, so its deletion is refused and the store's stock row stays.
    EXPECT_TRUE(errorOf([&] { db.execute(QStringLiteral("DELETE FROM B_Store WHERE StoreID = '02'")); }).isForeignKeyOnDelete());
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum WHERE StoreID = '02'")), 1);

    db.execute(QStringLiteral("DELETE FROM S_StoreGoodsSum WHERE StoreID = '01'"));
    db.execute(QStringLiteral("DELETE FROM S_InitStoreGoodsSum WHERE StoreID = '01'"));
    // Store 01 deletes once its rows in both stock tables are gone.
    db.execute(QStringLiteral("DELETE FROM B_Store WHERE StoreID = '01'"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum")), 1);

    // One row per store and goods item.
    EXPECT_EQ(errorOf([&] {
                  // Store 02 already has a row for 100000001, so a second row with the same pair
                  // breaks the unique key.
                  db.execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID) VALUES ('02', '100000001')"));
              }).kind(),
              DbErrorKind::DuplicateKey);
}
