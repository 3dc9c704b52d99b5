#include "database.h"

#include "sqlitedecimal.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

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

} // namespace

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
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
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
        QString text = error.databaseText().trimmed();
        if (text.isEmpty())
            text = error.text();
        throw DbError(DbErrorKind::Connection, StatementKind::Other,
                      QStringLiteral("无法连接数据库 %1：%2").arg(url.toString(), text), error.nativeErrorCode());
    }

    if (url.engine == Engine::SQLite) {
        sqlite::installDecimalSupport(db);
        database->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // A large page cache and memory-mapped reads: seeding a store's stock rows touches large indexes.
        database->exec(QStringLiteral("PRAGMA cache_size = -65536"));
        database->exec(QStringLiteral("PRAGMA mmap_size = 1073741824"));
        // A file of some other program is left as it is: the schema check refuses it next.
        const bool ours = !database->hasTables() || database->hasTable(QStringLiteral("Dit_SchemaVersion"));
        if (url.path != u":memory:" && ours) {
            // With a write-ahead log, NORMAL keeps the file consistent through a crash or a
            // power cut; only the very last commits may be lost, and commits need no flush each.
            database->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            database->exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        }
        if (database->scalar(QStringLiteral("PRAGMA foreign_keys")).toInt() != 1)
            throw DbError(DbErrorKind::Connection, StatementKind::Other,
                          QStringLiteral("此 SQLite 版本不支持外键约束"));
    } else {
        database->exec(QStringLiteral("SET client_min_messages TO warning"));
        database->exec(QStringLiteral("SET datestyle TO ISO, YMD"));
    }
    return database;
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::fail(const QSqlQuery &query, const QString &sql) const
{
    const QSqlError error = query.lastError();
    qWarning("SQL failed [%s]: %s", qUtf8Printable(error.nativeErrorCode()), qUtf8Printable(sql.simplified().left(300)));
    throw DbError::fromSqlError(m_dialect->driverName(), error, statementKindOf(sql));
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
    QSqlQuery query = newQuery();
    if (!query.prepare(sql))
        fail(query, sql);
    return query;
}

void Database::run(QSqlQuery &prepared, const QVariantList &params) const
{
    bindAll(prepared, params);
    if (!prepared.exec())
        fail(prepared, prepared.lastQuery());
}

QSqlQuery Database::exec(const QString &sql, const QVariantList &params) const
{
    if (params.isEmpty()) {
        QSqlQuery query = newQuery();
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
