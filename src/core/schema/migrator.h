#pragma once

#include <QString>

namespace pk {

class Database;

namespace schema {
class Schema;
struct Table;
}

// Creates the schema in an empty database and upgrades an older one version by version,
// each version in one transaction. Nothing is ever dropped to upgrade.
class SchemaMigrator
{
public:
    // 0 for a database without the program's tables.
    static int installedVersion(Database &db);
    // Throws DbError (kind Schema) when the database was made by a newer program, or when
    // it holds tables but not the version table (a database of some other program).
    static void upgrade(Database &db);
    static void upgrade(Database &db, const schema::Schema &schema);

    // SQLite cannot change a column's type in place: the table is made anew with its
    // definition at `version` and every row copied across, each value taking the new
    // column's type. Runs inside the upgrade's transaction, with the references to the
    // table left as they are (the upgrade switches their checks off meanwhile).
    static void rebuildSqliteTable(Database &db, const schema::Schema &schema, const schema::Table &table, int version);
};

} // namespace pk
