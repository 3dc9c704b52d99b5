/*
 * Gives each object its own named QSQLITE connection, so several local files can be open at once;
 * the destructor closes the connection and removes its name.
 */
#include "localsqlite.h"

#include <atomic>

namespace pk {

LocalSqliteConnection::LocalSqliteConnection(const QString &path, Access access)
{
    // Atomic, so objects made on different threads still get different names.
    static std::atomic<int> count{0};
    m_name = QStringLiteral("pk-local-sqlite-%1").arg(++count);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (access == Access::ReadOnly)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
}

LocalSqliteConnection::~LocalSqliteConnection()
{
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

bool LocalSqliteConnection::open()
{
    return database().open();
}

QSqlDatabase LocalSqliteConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

} // namespace pk
