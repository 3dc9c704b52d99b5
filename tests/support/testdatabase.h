#pragma once

#include "core/database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace pk::test {

// The engine a test program runs against: PK_TEST_ENGINE=sqlite (default) or
// postgresql, the latter on the server named by PK_TEST_PG_URL. A PostgreSQL run
// without a reachable server fails; it never falls back to SQLite.
Engine engineUnderTest();
QString engineName();

// A database of its own for one test, removed when the object goes.
class ScratchDatabase
{
public:
    enum class Content { Empty, CurrentSchema };

    // On the engine of the test run (PK_TEST_ENGINE, PK_TEST_PG_URL).
    explicit ScratchDatabase(Content content = Content::CurrentSchema);
    // A temporary SQLite file, or a new database on the PostgreSQL server of `server`.
    ScratchDatabase(Content content, Engine engine, const std::optional<DatabaseUrl> &server);
    ~ScratchDatabase();

    Database &db() { return *m_db; }
    const QString &url() const { return m_url; }
    // A second connection to the same database, as a second PC would have.
    std::unique_ptr<Database> connectAgain() const;

private:
    QTemporaryDir m_dir;
    QString m_url;
    QString m_postgresName;
    std::unique_ptr<Database> m_db;
};

} // namespace pk::test
