#include "support/testdatabase.h"

#include "core/storedinitials.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pk;

namespace {

struct NameColumn
{
    QString table;
    QString name;
};

const NameColumn NameColumns[] = {
    {QStringLiteral("B_Goods"), QStringLiteral("G_Name")},
    {QStringLiteral("B_Client"), QStringLiteral("C_Name")},
    {QStringLiteral("B_Vendor"), QStringLiteral("V_Name")},
};

// Makes every UPDATE of a goods, client or vendor row leave the row's name in a log
// table, whether it changes a value or not, so that a test sees which rows were written.
void logUpdates(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE UpdatedRows (Name VARCHAR(40))"));
    if (db.engine() == Engine::PostgreSQL) {
        db.exec(QStringLiteral("CREATE FUNCTION log_update() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN INSERT INTO UpdatedRows VALUES (to_jsonb(NEW) ->> TG_ARGV[0]); RETURN NULL; END $$"));
    }
    for (const NameColumn &column : NameColumns) {
        db.exec(db.engine() == Engine::PostgreSQL
                    ? QStringLiteral("CREATE TRIGGER %1_logged AFTER UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION log_update('%2')")
                          .arg(column.table, column.name.toLower())
                    // Not the second update by which SQLite raises the row's version.
                    : QStringLiteral("CREATE TRIGGER %1_logged AFTER UPDATE ON %1 WHEN NEW.RowVer = OLD.RowVer "
                                     "BEGIN INSERT INTO UpdatedRows VALUES (NEW.%2); END")
                          .arg(column.table, column.name));
    }
}

// Names of the rows updated since the last call, sorted here because the engines collate Chinese differently.
QStringList takeUpdatedRows(Database &db)
{
    QStringList names;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT Name FROM UpdatedRows"));
    while (rows.next())
        names << rows.value(0).toString();
    db.exec(QStringLiteral("DELETE FROM UpdatedRows"));
    std::sort(names.begin(), names.end());
    return names;
}

QStringList column(Database &db, const QString &sql)
{
    QStringList values;
    QSqlQuery rows = db.exec(sql);
    while (rows.next())
        values << (rows.value(0).isNull() ? QStringLiteral("<null>") : rows.value(0).toString());
    return values;
}

} // namespace

TEST(StoredInitials, RebuildWritesStaleRowsOnlyAndCutsToTheColumn)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.exec(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum) VALUES ('0001', '饮料', 1)"));
    db.exec(QStringLiteral("INSERT INTO B_ClientType (TypeID, T_Name) VALUES ('01', '零售')"));
    db.exec(QStringLiteral("INSERT INTO B_VendorType (TypeID, V_Name) VALUES ('01', '厂家')"));

    // G3's initials are 26 characters long, more than G_PinYin's 20; the 20th is a
    // character without a reading outside the Basic Multilingual Plane, so a cut by
    // UTF-16 unit would split it.
    const QString longName = QStringLiteral("西湖小学食堂西湖小学食堂西湖小学食堂A𠀂雪碧德芙可乐");
    const QString goods = QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_PinYin, G_Unit, TypeID, G_Price) VALUES (?, ?, ?, '瓶', '0001', 1)");
    db.execute(goods, {QStringLiteral("G1"), QStringLiteral("雪碧"), QStringLiteral("雪B")});
    db.execute(goods, {QStringLiteral("G2"), QStringLiteral("可口可乐"), QStringLiteral("KKKL")});
    db.execute(goods, {QStringLiteral("G3"), longName, QStringLiteral("XHX学STXHX学STXHX学ST")});
    db.execute(goods, {QStringLiteral("G4"), QStringLiteral("矿泉水"), QVariant()});
    const QString client = QStringLiteral("INSERT INTO B_Client (C_ID, C_Name, CVJP, TypeID) VALUES (?, ?, ?, '01')");
    db.execute(client, {QStringLiteral("C1"), QStringLiteral("西湖小学食堂"), QStringLiteral("XHX学ST")});
    db.execute(client, {QStringLiteral("C2"), QStringLiteral("大华超市"), QStringLiteral("DHCS")});
    const QString vendor = QStringLiteral("INSERT INTO B_Vendor (V_ID, V_Name, CVJP, TypeID) VALUES (?, ?, ?, '01')");
    db.execute(vendor, {QStringLiteral("V1"), QStringLiteral("德芙"), QStringLiteral("D芙")});
    db.execute(vendor, {QStringLiteral("V2"), QStringLiteral("娃哈哈"), QStringLiteral("WHH")});
    logUpdates(db);

    rebuildStoredInitials(db);

    EXPECT_EQ(column(db, QStringLiteral("SELECT G_PinYin FROM B_Goods ORDER BY G_ID")),
              (QStringList{"XB", "KKKL", "XHXXSTXHXXSTXHXXSTA𠀂", "KQS"}));
    EXPECT_EQ(column(db, QStringLiteral("SELECT CVJP FROM B_Client ORDER BY C_ID")), (QStringList{"XHXXST", "DHCS"}));
    EXPECT_EQ(column(db, QStringLiteral("SELECT CVJP FROM B_Vendor ORDER BY V_ID")), (QStringList{"DF", "WHH"}));
    QStringList stale{"雪碧", longName, "矿泉水", "西湖小学食堂", "德芙"};
    std::sort(stale.begin(), stale.end());
    EXPECT_EQ(takeUpdatedRows(db), stale);

    // Once rebuilt, the initials are what the rebuild wants, the cut ones included.
    rebuildStoredInitials(db);
    EXPECT_EQ(takeUpdatedRows(db), QStringList());
}
