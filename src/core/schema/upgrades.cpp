#include "schema.h"

#include "migrator.h"

#include "../baseunitrows.h"
#include "../database.h"
#include "../scales/scalesettings.h"
#include "../storedinitials.h"

namespace pk::schema {

namespace {

// Version 2: amounts, quantities and rates become exact decimals on both engines.
// SQLite kept them as binary reals and PostgreSQL kept stock quantities as DOUBLE
// PRECISION; both drifted (0.1 + 0.2 - 0.3 is not zero there).
void exactDecimals(Database &db)
{
    const Schema &schema = Schema::instance();
    if (db.engine() == Engine::SQLite) {
        for (const Table *table : schema.tables()) {
            const bool hasDecimals = table->since < 2 && std::any_of(table->columns.begin(), table->columns.end(), [](const Column &c) {
                return c.since < 2 && (c.type == ColumnType::Money || c.type == ColumnType::Decimal);
            });
            if (hasDecimals)
                SchemaMigrator::rebuildSqliteTable(db, schema, *table, 2);
        }
        return;
    }
    const std::pair<const char *, const char *> quantities[] = {
        {"S_InitStoreGoodsSum", "Init_Sum"}, {"S_StoreGoodsSum", "S_Sum"},     {"S_StoreGoodsSum", "cal1sum"},
        {"S_StoreGoodsSum", "cal2sum"},      {"S_StoreGoodsSum", "cal3sum"},  {"S_StoreGoodsSum", "cal4sum"},
        {"S_StoreGoodsSum", "cal5sum"},      {"B_GoodsCombine", "C_Num"},
    };
    for (const auto &[table, column] : quantities) {
        const QString name = db.quote(QString::fromLatin1(column));
        db.exec(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING round(%2::numeric, 4)")
                    .arg(db.quote(QString::fromLatin1(table)), name, db.dialect().decimalType()));
    }
}

} // namespace

void declareUpgrades(Schema &schema)
{
    schema.setVersion(2);
    schema.addConversion(2, exactDecimals);
    // Initials were missing for many characters (second-level GB2312 ones among them).
    schema.addConversion(2, [](Database &db) { rebuildStoredInitials(db); });
    // The scale settings start as the common layout.
    schema.addStep(2, ScaleSettings::ensureRow);
    // Goods of the first version had no base-unit barcode row.
    schema.addConversion(2, baseunitrows::addMissing);
}

} // namespace pk::schema
