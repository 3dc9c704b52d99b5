#pragma once

namespace pk {

class Database;

namespace schema {
class Schema;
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
};

} // namespace pk
