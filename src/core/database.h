#pragma once

#include "dberror.h"
#include "sqldialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace pk {

// Where the database is, parsed from a URL:
//   sqlite:PATH                                   an embedded database file (":memory:" for a scratch one)
//   postgresql://user[:password]@host[:port]/db   a server; a percent-encoded absolute
//                                                 path as host names a Unix-socket folder
struct DatabaseUrl
{
    Engine engine = Engine::SQLite;
    QString path;
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString databaseName;

    static std::optional<DatabaseUrl> parse(const QString &url, QString *error = nullptr);
    enum class Password { Omitted, Included };
    // The URL again; by default without the password, so that it can be shown or logged.
    QString toString(Password password = Password::Omitted) const;
};

// One connection to the shared database. Every statement is prepared and takes its
// values as bound parameters; failures raise DbError, classified by native error code.
//
// A PostgreSQL connection that the server or the network dropped is opened again: the
// statement that found it lost fails with a Connection error saying so, and the next one
// runs on the new connection. Inside a transaction the reopening waits until the outermost
// Transaction guard ends, since the server has rolled the transaction back; until then
// every statement of it fails without running.
class Database
{
public:
    // How long a statement waits for a lock that another connection holds before it gives
    // up with a Busy error (SQLite's busy handler, PostgreSQL's lock_timeout).
    static constexpr std::chrono::milliseconds LockWaitLimit{5000};

    // Opens the connection; throws DbError (kind Connection) when the database cannot be reached.
    static std::unique_ptr<Database> open(const QString &url);
    static std::unique_ptr<Database> open(const DatabaseUrl &url);
    ~Database();

    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const SqlDialect &dialect() const { return *m_dialect; }
    Engine engine() const { return m_dialect->engine(); }
    const DatabaseUrl &url() const { return m_url; }
    QSqlDatabase connection() const;

    // Runs a statement with positional ("?") or named (":name") parameters.
    QSqlQuery exec(const QString &sql, const QVariantList &params = {}) const;
    QSqlQuery exec(const QString &sql, const QVariantMap &params) const;
    // Prepares a statement for running many times through run().
    QSqlQuery prepare(const QString &sql) const;
    void run(QSqlQuery &prepared, const QVariantList &params) const;

    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {}) const;
    bool exists(const QString &sql, const QVariantList &params = {}) const;
    // Runs an INSERT, UPDATE or DELETE and returns the number of rows it changed.
    int execute(const QString &sql, const QVariantList &params = {}) const;

    // Column names of a table as the database reports them (cached).
    QStringList tableColumns(const QString &table) const;
    bool hasTable(const QString &table) const;
    // Any table at all (in the current schema on PostgreSQL).
    bool hasTables() const;
    QString quote(const QString &identifier) const; // throws DbError for a name that is not a plain identifier

    // Transaction state, kept for Transaction guards.
    int transactionDepth() const { return m_transactionDepth; }

    // Told true when a statement starts waiting for another connection's lock and false when
    // it stops, so that the host can show that the program waits (a wait cursor). SQLite
    // only: PostgreSQL waits inside the server, unseen by the client, so there the host
    // shows a wait cursor around any command that writes.
    void setLockWaitObserver(std::function<void(bool waiting)> observer);

    // For statements run past QSqlQuery (RowReader): call before running one, so that a lost
    // connection is opened again first or refused while its transaction is still open ...
    void requireConnection() const;
    // ... and hand every failure here instead of throwing it, so that a lost connection is
    // noticed and opened again exactly as for this class's own statements. Throws.
    [[noreturn]] void raise(const DbError &error) const;

private:
    friend class Transaction;
    struct LockWait;
    Database(const DatabaseUrl &url, std::unique_ptr<SqlDialect> dialect, QString connectionName);

    // The settings every connection gets, on opening and on reopening.
    void setUpSession() const;
    QSqlQuery newQuery() const;
    void bindAll(QSqlQuery &query, const QVariantList &params) const;
    [[noreturn]] void fail(const QSqlQuery &query, const QString &sql) const;
    bool serverConnectionBroken() const;
    // Opens the lost connection again; the reason when that fails. Throws no DbError.
    std::optional<QString> reopen() const;
    // The error for a statement that found the connection lost: reopened, not reopened, or
    // lost inside a transaction (reopened when the transaction ends).
    DbError connectionLostError(StatementKind statement) const;

    DatabaseUrl m_url;
    std::unique_ptr<SqlDialect> m_dialect;
    QString m_connectionName;
    mutable QHash<QString, QStringList> m_columnCache;

    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
    std::vector<std::function<void()>> m_onCommit;
    std::vector<std::function<void()>> m_onRollback;

    mutable bool m_connectionLost = false;
    mutable bool m_reopening = false;
    mutable int m_connectionNumber = 0; // counts reopenings: a transaction knows whether its connection is gone
    std::unique_ptr<LockWait> m_lockWait;
};

} // namespace pk
