#include "migrator.h"

#include "schema.h"

#include "../database.h"
#include "../transaction.h"

#include <QSqlQuery>

namespace pk {

namespace {

// SQLite checks references statement by statement, and a table made anew is briefly
// missing; its references are checked as a whole before each version commits instead.
// The pragma only takes effect outside a transaction, so it wraps the whole upgrade.
class SqliteReferencesDeferred
{
public:
    explicit SqliteReferencesDeferred(Database &db)
        : m_db(db)
        , m_active(db.engine() == Engine::SQLite && db.transactionDepth() == 0)
    {
        if (m_active)
            m_db.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    }
    ~SqliteReferencesDeferred()
    {
        if (m_active)
            QSqlQuery(m_db.connection()).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    SqliteReferencesDeferred(const SqliteReferencesDeferred &) = delete;
    SqliteReferencesDeferred &operator=(const SqliteReferencesDeferred &) = delete;

    void check()
    {
        if (m_active && m_db.exists(QStringLiteral("PRAGMA foreign_key_check")))
            throw DbError(DbErrorKind::ForeignKey, StatementKind::Other, QStringLiteral("升级后数据的引用关系不完整，升级已撤销。"));
    }

private:
    Database &m_db;
    bool m_active;
};

} // namespace

int SchemaMigrator::installedVersion(Database &db)
{
    if (!db.hasTable(QStringLiteral("Dit_SchemaVersion")))
        return 0;
    return db.scalar(QStringLiteral("SELECT MAX(Version) FROM Dit_SchemaVersion")).toInt();
}

void SchemaMigrator::upgrade(Database &db)
{
    upgrade(db, schema::Schema::instance());
}

void SchemaMigrator::upgrade(Database &db, const schema::Schema &schema)
{
    SqliteReferencesDeferred references(db);
    // Conversions of older data only apply to a database that had data before.
    const bool existing = installedVersion(db) > 0;
    for (;;) {
        Transaction transaction(db);
        // Two programs starting at once must not both run the same step.
        if (db.engine() == Engine::PostgreSQL)
            db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(740215)"));
        const int installed = installedVersion(db);
        if (installed > schema.version())
            throw DbError(DbErrorKind::Schema, StatementKind::Other,
                          QStringLiteral("数据库的结构版本（%1）比本程序（%2）新，请使用新版程序。")
                              .arg(installed)
                              .arg(schema.version()));
        // Tables without the version table belong to some other program: leave them alone.
        if (installed == 0 && db.hasTables())
            throw DbError(DbErrorKind::Schema, StatementKind::Other,
                          QStringLiteral("不是本系统的数据库：%1").arg(db.url().toString()));
        if (installed == schema.version()) {
            transaction.commit();
            return;
        }
        const int next = installed + 1;
        for (const QString &statement : schema.upgradeStatements(next, db.dialect()))
            db.exec(statement);
        // Conversions come first: they may make tables anew, which the steps then fill.
        if (existing) {
            for (const schema::MigrationStep &conversion : schema.conversionsOf(next))
                conversion(db);
        }
        for (const QString &statement : schema.rowVersionStatements(next, db.dialect()))
            db.exec(statement);
        for (const schema::MigrationStep &step : schema.stepsOf(next))
            step(db);
        if (installed == 0)
            db.exec(QStringLiteral("INSERT INTO Dit_SchemaVersion (Version) VALUES (?)"), {next});
        else
            db.exec(QStringLiteral("UPDATE Dit_SchemaVersion SET Version = ?"), {next});
        references.check();
        transaction.commit();
    }
}

void SchemaMigrator::rebuildSqliteTable(Database &db, const schema::Schema &schema, const schema::Table &table, int version)
{
    const QString name = db.quote(table.name);
    const QString old = db.quote(table.name + QStringLiteral("_before_upgrade"));
    QStringList columns;
    for (const schema::Column &c : table.columns) {
        if (c.since <= std::max(version, table.since))
            columns << db.quote(c.name);
    }
    // The old table keeps its indexes' names until it goes, so they are dropped first; the
    // references of other tables keep naming the table, which exists again at the end.
    QStringList indexes;
    QSqlQuery named = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"),
                              {table.name});
    while (named.next())
        indexes << named.value(0).toString();
    named.finish();
    for (const QString &index : indexes)
        db.exec(QStringLiteral("DROP INDEX %1").arg(db.quote(index)));
    db.exec(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(name, old));
    db.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    const QStringList create = schema.createStatements(table, db.dialect(), version);
    db.exec(create.first());
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(name, columns.join(u", "), old));
    db.exec(QStringLiteral("DROP TABLE %1").arg(old));
    for (qsizetype i = 1; i < create.size(); ++i)
        db.exec(create.at(i));
}

} // namespace pk
