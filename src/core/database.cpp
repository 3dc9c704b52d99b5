#include "database.h"

#include "sqlitedecimal.h"

#include <QAtomicInt>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <thread>

namespace pk {

namespace {

QString percentDecoded(QStringView text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("pk-connection-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The engine's client handle of an open connection ("sqlite3*", "pg_conn*"), or null.
template <typename Handle>
Handle *nativeHandle(const QSqlDatabase &db, const char *typeName)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<Handle *const *>(handle.constData());
}

QString reasonOf(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

} // namespace

// SQLite waits for another connection's lock in a busy handler of this program's, so that
// the wait is bounded by LockWaitLimit and the observer learns when it starts and stops.
struct Database::LockWait
{
    std::function<void(bool waiting)> observer;
    bool waiting = false;
    std::chrono::steady_clock::time_point since;

    // Called by SQLite while the lock it needs is taken; true naps a little and asks again.
    bool keepWaiting(int attempt)
    {
        const auto now = std::chrono::steady_clock::now();
        if (attempt == 0) {
            since = now;
            if (!waiting) {
                waiting = true;
                if (observer)
                    observer(true);
            }
        }
        const auto left = LockWaitLimit - std::chrono::duration_cast<std::chrono::milliseconds>(now - since);
        if (left <= std::chrono::milliseconds::zero()) {
            end();
            return false;
        }
        // Short naps first, as SQLite's own timeout takes them: most locks are held briefly.
        const std::chrono::milliseconds nap(std::min(1 << std::min(attempt, 6), 50));
        std::this_thread::sleep_for(std::min(nap, left));
        return true;
    }

    void end()
    {
        if (!waiting)
            return;
        waiting = false;
        if (observer)
            observer(false);
    }

    // SQLite does not say when a wait ended with the lock taken: the statement's end tells.
    struct Statement
    {
        LockWait &wait;
        ~Statement() { wait.end(); }
    };
};

std::optional<DatabaseUrl> DatabaseUrl::parse(const QString &text, QString *error)
{
    auto failWith = [error](const QString &message) -> std::optional<DatabaseUrl> {
        if (error)
            *error = message;
        return std::nullopt;
    };

    DatabaseUrl url;
    if (text.startsWith(u"sqlite:")) {
        url.engine = Engine::SQLite;
        url.path = text.mid(7);
        if (url.path.isEmpty())
            return failWith(QStringLiteral("数据库地址缺少文件路径：sqlite:PATH"));
        return url;
    }

    QStringView rest;
    if (text.startsWith(u"postgresql://"))
        rest = QStringView(text).mid(13);
    else if (text.startsWith(u"postgres://"))
        rest = QStringView(text).mid(11);
    else
        return failWith(QStringLiteral("无法识别的数据库地址（应为 sqlite:PATH 或 postgresql://...）"));

    url.engine = Engine::PostgreSQL;
    if (const qsizetype query = rest.indexOf(u'?'); query >= 0)
        rest = rest.left(query); // connection options are not taken from the URL

    QStringView authority = rest;
    if (const qsizetype slash = rest.indexOf(u'/'); slash >= 0) {
        authority = rest.left(slash);
        url.databaseName = percentDecoded(rest.mid(slash + 1));
    }
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QStringView userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        if (const qsizetype colon = userInfo.indexOf(u':'); colon >= 0) {
            url.user = percentDecoded(userInfo.left(colon));
            url.password = percentDecoded(userInfo.mid(colon + 1));
        } else {
            url.user = percentDecoded(userInfo);
        }
    }

    QStringView host = authority;
    QStringView port;
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        if (close < 0)
            return failWith(QStringLiteral("数据库地址的主机名不完整"));
        host = authority.mid(1, close - 1);
        if (authority.size() > close + 1 && authority[close + 1] == u':')
            port = authority.mid(close + 2);
    } else if (const qsizetype colon = authority.lastIndexOf(u':'); colon >= 0) {
        host = authority.left(colon);
        port = authority.mid(colon + 1);
    }
    url.host = percentDecoded(host);
    if (!port.isEmpty()) {
        bool ok = false;
        url.port = port.toInt(&ok);
        if (!ok || url.port <= 0 || url.port > 65535)
            return failWith(QStringLiteral("数据库地址的端口号无效：%1").arg(port.toString()));
    }
    if (url.databaseName.isEmpty())
        url.databaseName = url.user;
    return url;
}

QString DatabaseUrl::toString(Password includePassword) const
{
    if (engine == Engine::SQLite)
        return QStringLiteral("sqlite:") + path;
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty()) {
        text += QString::fromUtf8(QUrl::toPercentEncoding(user));
        if (includePassword == Password::Included && !password.isEmpty())
            text += u':' + QString::fromUtf8(QUrl::toPercentEncoding(password));
        text += u'@';
    }
    text += host.startsWith(u'/') ? QString::fromUtf8(QUrl::toPercentEncoding(host)) : host;
    if (port > 0)
        text += u':' + QString::number(port);
    return text + u'/' + databaseName;
}

Database::Database(const DatabaseUrl &url, std::unique_ptr<SqlDialect> dialect, QString connectionName)
    : m_url(url)
    , m_dialect(std::move(dialect))
    , m_connectionName(std::move(connectionName))
    , m_lockWait(std::make_unique<LockWait>())
{
}

Database::~Database()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            if (m_transactionDepth > 0)
                db.exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<Database> Database::open(const QString &text)
{
    QString error;
    const std::optional<DatabaseUrl> url = DatabaseUrl::parse(text, &error);
    if (!url)
        throw DbError(DbErrorKind::Connection, StatementKind::Other, error);
    return open(*url);
}

std::unique_ptr<Database> Database::open(const DatabaseUrl &url)
{
    auto dialect = SqlDialect::create(url.engine);
    const QString name = nextConnectionName();
    if (!QSqlDatabase::isDriverAvailable(dialect->driverName()))
        throw DbError(DbErrorKind::Connection, StatementKind::Other,
                      QStringLiteral("缺少数据库驱动 %1").arg(dialect->driverName()));

    std::unique_ptr<Database> database(new Database(url, std::move(dialect), name));
    QSqlDatabase db = QSqlDatabase::addDatabase(database->dialect().driverName(), name);
    if (url.engine == Engine::SQLite) {
        db.setDatabaseName(url.path);
        // Bounds the waits of the driver's own opening; the busy handler takes over afterwards.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(LockWaitLimit.count()));
    } else {
        if (!url.host.isEmpty())
            db.setHostName(url.host);
        if (url.port > 0)
            db.setPort(url.port);
        db.setUserName(url.user);
        db.setPassword(url.password);
        db.setDatabaseName(url.databaseName);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!db.open()) {
        const QSqlError error = db.lastError();
        throw DbError(DbErrorKind::Connection, StatementKind::Other,
                      QStringLiteral("无法连接数据库 %1：%2").arg(url.toString(), reasonOf(error)), error.nativeErrorCode());
    }
    database->setUpSession();
    return database;
}

void Database::setUpSession() const
{
    if (engine() == Engine::SQLite) {
        const QSqlDatabase db = connection();
        sqlite::installDecimalSupport(db);
        sqlite3_busy_handler(
            nativeHandle<sqlite3>(db, "sqlite3*"),
            [](void *wait, int attempt) { return static_cast<LockWait *>(wait)->keepWaiting(attempt) ? 1 : 0; },
            m_lockWait.get());
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // A large page cache and memory-mapped reads: seeding a store's stock rows touches large indexes.
        exec(QStringLiteral("PRAGMA cache_size = -65536"));
        exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
        // A file of some other program is left as it is: the schema check refuses it next.
        const bool ours = !hasTables() || hasTable(QStringLiteral("Dit_SchemaVersion"));
        if (m_url.path != u":memory:" && ours) {
            // With a write-ahead log, NORMAL keeps the file consistent through a crash or a
            // power cut; only the very last commits may be lost, and commits need no flush each.
            exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        }
        if (scalar(QStringLiteral("PRAGMA foreign_keys")).toInt() != 1)
            throw DbError(DbErrorKind::Connection, StatementKind::Other,
                          QStringLiteral("此 SQLite 版本不支持外键约束"));
    } else {
        exec(QStringLiteral("SET client_min_messages TO warning"));
        exec(QStringLiteral("SET datestyle TO ISO, YMD"));
        // A statement waiting for another PC's row lock gives up with 55P03 (Busy).
        exec(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"), {QString::number(LockWaitLimit.count())});
    }
}

void Database::setLockWaitObserver(std::function<void(bool waiting)> observer)
{
    m_lockWait->observer = std::move(observer);
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::fail(const QSqlQuery &query, const QString &sql) const
{
    const QSqlError error = query.lastError();
    qWarning("SQL failed [%s]: %s", qUtf8Printable(error.nativeErrorCode()), qUtf8Printable(sql.simplified().left(300)));
    raise(DbError::fromSqlError(m_dialect->driverName(), error, statementKindOf(sql)));
}

void Database::raise(const DbError &error) const
{
    // An SQLite file has no connection to lose. A PostgreSQL server that ended the session
    // says so by SQLSTATE when it can; a dropped network leaves only the connection's state.
    const bool lost = engine() == Engine::PostgreSQL && !m_reopening
                      && (error.kind() == DbErrorKind::Connection || serverConnectionBroken());
    if (!lost)
        throw error;
    qWarning("Connection to the database lost: %s", qUtf8Printable(error.text()));
    m_connectionLost = true;
    throw connectionLostError(error.statement());
}

bool Database::serverConnectionBroken() const
{
    // No client connection at all counts as broken too: PQstatus(nullptr) is CONNECTION_BAD.
    return PQstatus(nativeHandle<PGconn>(connection(), "pg_conn*")) == CONNECTION_BAD;
}

DbError Database::connectionLostError(StatementKind statement) const
{
    // The server has rolled the transaction back; a new connection now would let the rest of
    // the command write outside it. The outermost guard reopens when it ends.
    if (m_transactionDepth > 0)
        return DbError::connectionReopened(statement, messages::ConnectionLostInTransaction);
    if (const std::optional<QString> reason = reopen())
        return DbError(DbErrorKind::Connection, statement, messages::CannotConnect + *reason);
    return DbError::connectionReopened(statement, messages::Reconnected);
}

void Database::requireConnection() const
{
    if (!m_connectionLost || m_reopening)
        return;
    if (m_transactionDepth > 0)
        throw DbError::connectionReopened(StatementKind::Other, messages::ConnectionLostInTransaction);
    if (const std::optional<QString> reason = reopen())
        throw DbError(DbErrorKind::Connection, StatementKind::Other, messages::CannotConnect + *reason);
}

std::optional<QString> Database::reopen() const
{
    m_reopening = true;
    const auto reopened = qScopeGuard([this] { m_reopening = false; });
    QSqlDatabase db = connection();
    db.close();
    std::optional<QString> failure;
    if (!db.open()) {
        failure = reasonOf(db.lastError());
    } else {
        try {
            setUpSession();
        } catch (const DbError &e) {
            db.close();
            failure = e.text();
        }
    }
    if (failure) {
        if (failure->isEmpty())
            failure = QStringLiteral("数据库没有说明原因。");
        qWarning("Connection to the database could not be opened again: %s", qUtf8Printable(*failure));
        return failure;
    }
    m_connectionLost = false;
    ++m_connectionNumber;
    qInfo("Connection to the database opened again");
    return std::nullopt;
}

void Database::bindAll(QSqlQuery &query, const QVariantList &params) const
{
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, m_dialect->toBindValue(params.at(i)));
}

QSqlQuery Database::newQuery() const
{
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    // PostgreSQL hands NUMERIC values over as exact text; SQLite keeps reals anyway, and
    // its driver would only turn them into text.
    if (engine() == Engine::PostgreSQL)
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return query;
}

QSqlQuery Database::prepare(const QString &sql) const
{
    requireConnection();
    QSqlQuery query = newQuery();
    const LockWait::Statement statement{*m_lockWait};
    if (!query.prepare(sql))
        fail(query, sql);
    return query;
}

void Database::run(QSqlQuery &prepared, const QVariantList &params) const
{
    requireConnection();
    bindAll(prepared, params);
    const LockWait::Statement statement{*m_lockWait};
    if (!prepared.exec())
        fail(prepared, prepared.lastQuery());
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params) const
{
    if (params.isEmpty()) {
        requireConnection();
        QSqlQuery query = newQuery();
        const LockWait::Statement statement{*m_lockWait};
        if (!query.exec(sql))
            fail(query, sql);
        return query;
    }
    QSqlQuery query = prepare(sql);
    run(query, params);
    return query;
}

QSqlQuery Database::exec(const QString &sql, const QVariantMap &params) const
{
    QSqlQuery query = prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.bindValue(it.key().startsWith(u':') ? it.key() : u':' + it.key(), m_dialect->toBindValue(it.value()));
    const LockWait::Statement statement{*m_lockWait};
    if (!query.exec())
        fail(query, sql);
    return query;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params) const
{
    QSqlQuery query = exec(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

bool Database::exists(const QString &sql, const QVariantList &params) const
{
    QSqlQuery query = exec(sql, params);
    return query.next();
}

int Database::execute(const QString &sql, const QVariantList &params) const
{
    QSqlQuery query = exec(sql, params);
    return query.numRowsAffected();
}

QString Database::quote(const QString &identifier) const
{
    if (!SqlDialect::isPlainIdentifier(identifier))
        throw DbError(DbErrorKind::Schema, StatementKind::Other, QStringLiteral("无效的名称：%1").arg(identifier));
    return m_dialect->quoteIdentifier(identifier);
}

QStringList Database::tableColumns(const QString &table) const
{
    const QString key = table.toLower();
    if (auto it = m_columnCache.constFind(key); it != m_columnCache.constEnd())
        return *it;
    QSqlQuery query = exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(quote(table)));
    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    m_columnCache.insert(key, columns);
    return columns;
}

bool Database::hasTables() const
{
    if (engine() == Engine::SQLite)
        return exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    return exists(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema()"));
}

bool Database::hasTable(const QString &table) const
{
    if (engine() == Engine::SQLite)
        return exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND lower(name) = lower(?)"),
                      {table});
    return exists(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() "
                                 "AND table_name = lower(?)"),
                  {table});
}

} // namespace pk
