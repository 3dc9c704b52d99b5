/*
 * Gives each test a database of its own on SQLite or PostgreSQL, chosen by PK_TEST_ENGINE. The
 * migrated schema is built once per process as a template. On SQLite the template file is copied
 * for each test; on PostgreSQL each database is created from the template. Names come from a
 * prefix, the process id and a counter. A server passed to a constructor replaces PK_TEST_PG_URL
 * for the rest of the process. Each scratch PostgreSQL database is dropped when its object goes,
 * and the template is dropped at exit.
 */
#include "testdatabase.h"

#include "core/schema/migrator.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdlib>
#include <stdexcept>

namespace pk::test {

namespace {

QString environment(const char *name)
{
    return qEnvironmentVariable(name);
}

// Once set by a constructor, this server is used for every later lookup, including template
// creation and drops.
std::optional<DatabaseUrl> g_server;

DatabaseUrl serverUrl()
{
    if (g_server)
        return *g_server;
    const QString url = environment("PK_TEST_PG_URL");
    if (url.isEmpty())
        throw std::runtime_error("PK_TEST_ENGINE=postgresql needs PK_TEST_PG_URL (scripts/test.sh starts a server and sets it)");
    QString error;
    const auto parsed = DatabaseUrl::parse(url, &error);
    if (!parsed || parsed->engine != Engine::PostgreSQL)
        throw std::runtime_error("PK_TEST_PG_URL is not a postgresql:// URL: " + error.toStdString());
    return *parsed;
}

// Gives names like prefix_pid_n. The process id keeps names apart between test programs sharing a
// server, and the counter keeps them apart within one program.
QString uniqueName(const char *prefix)
{
    static int counter = 0;
    return QStringLiteral("%1_%2_%3").arg(QLatin1String(prefix)).arg(QCoreApplication::applicationPid()).arg(++counter);
}

// The migrated schema is built once per test program and copied for every test.
class Templates
{
public:
    static Templates &instance()
    {
        static Templates templates;
        return templates;
    }

    // Built on the first request only. The DELETE journal mode keeps the whole database in the
    // single file that QFile::copy copies.
    QString sqliteTemplate()
    {
        if (m_sqliteFile.isEmpty()) {
            m_sqliteFile = m_dir.filePath(QStringLiteral("template.db"));
            auto db = Database::open(QStringLiteral("sqlite:") + m_sqliteFile);
            SchemaMigrator::upgrade(*db);
            db->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
        return m_sqliteFile;
    }

    QString postgresTemplate()
    {
        // The template is made from template0 in UTF8, then migrated over its own connection.
        if (m_postgresTemplate.isEmpty()) {
            const QString name = uniqueName("pk_template");
            createPostgresDatabase(name, QString());
            DatabaseUrl url = serverUrl();
            url.databaseName = name;
            {
                auto db = Database::open(url);
                SchemaMigrator::upgrade(*db);
            }
            m_postgresTemplate = name;
        }
        return m_postgresTemplate;
    }

    // An empty template name creates a blank UTF8 database from template0; otherwise the new
    // database is copied from the named template. Both names are quoted by the server connection.
    static void createPostgresDatabase(const QString &name, const QString &templateName)
    {
        auto admin = Database::open(serverUrl());
        QString sql = QStringLiteral("CREATE DATABASE %1").arg(admin->quote(name));
        sql += templateName.isEmpty() ? QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'")
                                      : QStringLiteral(" TEMPLATE %1").arg(admin->quote(templateName));
        admin->exec(sql);
    }

    static void dropPostgresDatabase(const QString &name)
    {
        auto admin = Database::open(serverUrl());
        // FORCE ends any sessions still connected, so the drop does not fail on a lingering
        // connection.
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(admin->quote(name)));
    }

    // Runs when the static instance is destroyed at exit. Errors are swallowed because nothing may
    // be thrown from there.
    ~Templates()
    {
        if (!m_postgresTemplate.isEmpty()) {
            try {
                dropPostgresDatabase(m_postgresTemplate);
            } catch (...) {
            }
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_sqliteFile;
    QString m_postgresTemplate;
};

} // namespace

// The name is compared in lower case: empty or sqlite selects SQLite, postgresql selects
// PostgreSQL, and anything else throws.
Engine engineUnderTest()
{
    const QString name = environment("PK_TEST_ENGINE").toLower();
    if (name.isEmpty() || name == u"sqlite")
        return Engine::SQLite;
    if (name == u"postgresql")
        return Engine::PostgreSQL;
    throw std::runtime_error("PK_TEST_ENGINE must be sqlite or postgresql");
}

QString engineName()
{
    return engineUnderTest() == Engine::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

ScratchDatabase::ScratchDatabase(Content content)
    : ScratchDatabase(content, engineUnderTest(), std::nullopt)
{
}

ScratchDatabase::ScratchDatabase(Content content, Engine engine, const std::optional<DatabaseUrl> &server)
{
    if (server)
        g_server = server;
    // Content::Empty copies no template onto the test file.
    if (engine == Engine::SQLite) {
        const QString file = m_dir.filePath(QStringLiteral("test.db"));
        if (content == Content::CurrentSchema)
            QFile::copy(Templates::instance().sqliteTemplate(), file);
        m_url = QStringLiteral("sqlite:") + file;
    } else {
        m_postgresName = uniqueName("pk_test");
        Templates::createPostgresDatabase(
            m_postgresName, content == Content::CurrentSchema ? Templates::instance().postgresTemplate() : QString());
        DatabaseUrl url = serverUrl();
        url.databaseName = m_postgresName;
        // The URL keeps the password so connectAgain can open further connections without asking.
        m_url = url.toString(DatabaseUrl::Password::Included);
    }
    m_db = Database::open(m_url);
}

ScratchDatabase::~ScratchDatabase()
{
    // The test's own connection is closed before its database is dropped.
    m_db.reset();
    if (!m_postgresName.isEmpty())
        Templates::dropPostgresDatabase(m_postgresName);
}

std::unique_ptr<Database> ScratchDatabase::connectAgain() const
{
    return Database::open(m_url);
}

} // namespace pk::test
