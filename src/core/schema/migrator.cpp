#include "migrator.h"

#include "schema.h"

#include "../database.h"
#include "../transaction.h"

namespace pk {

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
        if (installed == 0 && !db.connection().tables(QSql::Tables).isEmpty())
            throw DbError(DbErrorKind::Schema, StatementKind::Other,
                          QStringLiteral("不是本系统的数据库：%1").arg(db.url().toString()));
        if (installed == schema.version()) {
            transaction.commit();
            return;
        }
        const int next = installed + 1;
        for (const QString &statement : schema.upgradeStatements(next, db.dialect()))
            db.exec(statement);
        for (const schema::MigrationStep &step : schema.stepsOf(next))
            step(db);
        if (installed == 0)
            db.exec(QStringLiteral("INSERT INTO Dit_SchemaVersion (Version) VALUES (?)"), {next});
        else
            db.exec(QStringLiteral("UPDATE Dit_SchemaVersion SET Version = ?"), {next});
        transaction.commit();
    }
}

} // namespace pk
