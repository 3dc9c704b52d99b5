/*
 * Supplies the SQL text that differs between SQLite and PostgreSQL. Two stateless classes
 * implement every virtual of SqlDialect, and create returns the PostgreSQL one for PostgreSQL and
 * the SQLite one for any other engine. Bound values pass through toBindValue: each dialect turns
 * Money into decimal text and hands booleans and timestamps to commonBindValue. The static helpers
 * check identifiers and escape LIKE patterns, and upsert builds its statement through the virtual
 * quoteIdentifier, so the same code serves both engines.
 */
#include "sqldialect.h"

#include "money.h"
#include "sqlitedecimal.h"

#include <QDate>
#include <QDateTime>

namespace pk {

namespace {

// Timestamps are bound as text in this form, to whole seconds and with no time zone.
const QString TimestampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Booleans become 1 or 0 to fit the INTEGER and SMALLINT boolean columns. An invalid date or time
// becomes a null string, never malformed text. A QDate is bound as midnight of that day, so
// 2026-03-01 becomes "2026-03-01 00:00:00". Every other type passes through unchanged.
QVariant commonBindValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(dt.toString(TimestampFormat)) : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(d.startOfDay().toString(TimestampFormat)) : QVariant(QMetaType::fromType<QString>());
    }
    default:
        return value;
    }
}

class SqliteDialect final : public SqlDialect
{
    // Decimals stored as TEXT with the DECIMAL collation compare and sort by their numeric value,
    // not byte by byte, so "10" sorts after "9".
    static QString decimalText() { return QStringLiteral("TEXT COLLATE ") + QLatin1StringView(sqlite::DecimalCollation); }

public:
    Engine engine() const override { return Engine::SQLite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    // The name keeps its case here, unlike on PostgreSQL.
    QString quoteIdentifier(const QString &name) const override { return u'"' + name + u'"'; }

    QString identityColumn() const override { return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"); }
    QString booleanType() const override { return QStringLiteral("INTEGER"); }
    // SQLite has no exact decimal type: its NUMERIC keeps binary reals, whose sums drift and
    // whose differences do not come back to zero. Decimals are kept as their text instead,
    // compared through the DECIMAL collation and summed by the exact sum() that every
    // connection installs (see sqlitedecimal.h).
    QString moneyType() const override { return decimalText(); }
    QString decimalType() const override { return decimalText(); }
    QString dateTimeType() const override { return QStringLiteral("DATETIME"); }
    QString blobType() const override { return QStringLiteral("BLOB"); }
    QString textType(int size) const override
    {
        // A size of zero or less means unbounded TEXT; the same rule holds on PostgreSQL.
        return size > 0 ? QStringLiteral("VARCHAR(%1)").arg(size) : QStringLiteral("TEXT");
    }
    QString textSizeCheck(const QString &quotedColumn, int size) const override
    {
        // SQLite keeps any length in any column; the declared size must be checked.
        return size > 0 ? QStringLiteral("CHECK (length(%1) <= %2)").arg(quotedColumn).arg(size) : QString();
    }

    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString lockRowsSuffix() const override { return QString(); } // BEGIN IMMEDIATE already holds the write lock
    QString sameAsBound(const QString &quotedColumn, bool timestamp) const override
    {
        // Stored timestamps are text on SQLite: "2026-12-12" and "2026-12-12 00:00:00" are one moment.
        return timestamp ? QStringLiteral("datetime(%1) IS datetime(?)").arg(quotedColumn) : quotedColumn + QStringLiteral(" IS ?");
    }

    QString likePredicate(const QString &column) const override
    {
        // The ESCAPE clause pairs with the backslashes that escapeLike adds. SQLite's LIKE ignores
        // case only for ASCII letters.
        return column + QStringLiteral(" LIKE ? ESCAPE '\\'");
    }

    QString rowVersionSupport() const override { return QString(); }
    // The trigger name is lower-cased, so B_Goods gives "tr_b_goods_rowver". The WHEN clause
    // leaves alone any update that already changed the version.
    QString rowVersionTrigger(const QString &table, const QString &versionColumn) const override
    {
        // SQLite's triggers cannot change the row being written: the trigger updates it once
        // more (without firing itself again, as recursive triggers are off).
        return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE ON %2 FOR EACH ROW WHEN NEW.%3 = OLD.%3 "
                              "BEGIN UPDATE %2 SET %3 = OLD.%3 + 1 WHERE rowid = NEW.rowid; END")
            .arg(quoteIdentifier(QStringLiteral("tr_") + table.toLower() + QStringLiteral("_rowver")), quoteIdentifier(table),
                 quoteIdentifier(versionColumn));
    }

    QString decimalProduct(const QString &left, const QString &right) const override
    {
        // decimal_mul exists only on connections where installDecimalSupport has run; elsewhere
        // the statement fails.
        return QStringLiteral("decimal_mul(%1, %2)").arg(left, right);
    }
    QString addDays(const QString &timestampExpr, const QString &daysExpr) const override
    {
        // The day count is glued to ' days' to form a modifier, so 3 gives '3 days' and -3 gives
        // '-3 days'. The parentheses keep a compound expression whole.
        return QStringLiteral("datetime(%1, (%2) || ' days')").arg(timestampExpr, daysExpr);
    }
    QString dateOf(const QString &timestampExpr) const override
    {
        // date() drops the time, and datetime() puts back "00:00:00" so that the result still
        // compares as timestamp text.
        return QStringLiteral("datetime(date(%1))").arg(timestampExpr);
    }
    QString monthDay(const QString &timestampExpr) const override
    {
        return QStringLiteral("strftime('%m-%d', %1)").arg(timestampExpr);
    }
    // Local time, like the zone-less text that TimestampFormat binds.
    QString currentTimestamp() const override { return QStringLiteral("datetime('now', 'localtime')"); }

    QVariant toBindValue(const QVariant &value) const override
    {
        // The plain decimal text is what the DECIMAL collation and the exact sum() parse.
        if (value.metaType() == QMetaType::fromType<Money>())
            return value.value<Money>().toPlainString();
        return commonBindValue(value);
    }
};

class PostgresDialect final : public SqlDialect
{
public:
    Engine engine() const override { return Engine::PostgreSQL; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    // Lower-casing matches PostgreSQL's folding of unquoted names, so B_Goods becomes "b_goods"
    // and hand-written SQL finds the same table.
    QString quoteIdentifier(const QString &name) const override { return u'"' + name.toLower() + u'"'; }

    QString identityColumn() const override { return QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"); }
    // SMALLINT lets the 1 or 0 from commonBindValue bind the same way on both engines.
    QString booleanType() const override { return QStringLiteral("SMALLINT"); }
    QString moneyType() const override { return QStringLiteral("NUMERIC(19,4)"); }
    QString decimalType() const override { return QStringLiteral("NUMERIC(18,4)"); }
    QString dateTimeType() const override { return QStringLiteral("TIMESTAMP(0)"); }
    QString blobType() const override { return QStringLiteral("BYTEA"); }
    QString textType(int size) const override
    {
        return size > 0 ? QStringLiteral("VARCHAR(%1)").arg(size) : QStringLiteral("TEXT");
    }
    QString textSizeCheck(const QString &, int) const override { return QString(); }

    QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
    QString lockRowsSuffix() const override { return QStringLiteral(" FOR UPDATE"); }
    // PostgreSQL compares TIMESTAMP values as moments already, so the timestamp flag is not
    // needed.
    QString sameAsBound(const QString &quotedColumn, bool) const override { return quotedColumn + QStringLiteral(" IS NOT DISTINCT FROM ?"); }

    QString likePredicate(const QString &column) const override
    {
        // ILIKE makes the match case-insensitive for all letters, not just ASCII ones.
        return column + QStringLiteral(" ILIKE ? ESCAPE '\\'");
    }

    QString rowVersionSupport() const override
    {
        // One function serves every table and always touches the column rowver, which is why
        // rowVersionTrigger ignores its version column argument. This statement must run before
        // any trigger that calls the function is created.
        return QStringLiteral("CREATE OR REPLACE FUNCTION pk_raise_row_version() RETURNS trigger LANGUAGE plpgsql AS $$ "
                              "BEGIN IF NEW.rowver = OLD.rowver THEN NEW.rowver := OLD.rowver + 1; END IF; RETURN NEW; END $$");
    }
    QString rowVersionTrigger(const QString &table, const QString &) const override
    {
        // The table name is not lower-cased here, but quoteIdentifier lower-cases the whole
        // trigger name.
        return QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION pk_raise_row_version()")
            .arg(quoteIdentifier(QStringLiteral("tr_") + table + QStringLiteral("_rowver")), quoteIdentifier(table));
    }

    QString decimalProduct(const QString &left, const QString &right) const override
    {
        // round on NUMERIC rounds ties away from zero, so a product of 1.00005 becomes 1.0001, as
        // decimal_mul gives on SQLite.
        return QStringLiteral("round(CAST(%1 AS NUMERIC) * CAST(%2 AS NUMERIC), 4)").arg(left, right);
    }
    QString addDays(const QString &timestampExpr, const QString &daysExpr) const override
    {
        // The day count scales a one-day interval, so 3 adds three days and -1 goes back one day.
        return QStringLiteral("(%1 + (%2) * INTERVAL '1 day')").arg(timestampExpr, daysExpr);
    }
    QString dateOf(const QString &timestampExpr) const override
    {
        // date_trunc keeps the timestamp type and sets it to midnight, as dateOf does on SQLite.
        return QStringLiteral("date_trunc('day', %1)").arg(timestampExpr);
    }
    QString monthDay(const QString &timestampExpr) const override
    {
        return QStringLiteral("to_char(%1, 'MM-DD')").arg(timestampExpr);
    }
    QString currentTimestamp() const override { return QStringLiteral("LOCALTIMESTAMP(0)"); }

    QVariant toBindValue(const QVariant &value) const override
    {
        if (value.metaType() == QMetaType::fromType<Money>())
            return value.value<Money>().toString(); // exact decimal text for NUMERIC
        return commonBindValue(value);
    }
};

} // namespace

std::unique_ptr<SqlDialect> SqlDialect::create(Engine engine)
{
    if (engine == Engine::PostgreSQL)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

// Accepts 1 to 63 characters made of ASCII letters, underscores and digits, with no digit first.
// "B_Goods" passes, while "1abc", "a-b" and an empty name fail.
bool SqlDialect::isPlainIdentifier(QStringView name)
{
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!(letter || (digit && i > 0)))
            return false;
    }
    return true;
}

QString SqlDialect::escapeLike(const QString &text)
{
    // Each backslash, % and _ gets a leading backslash, so "50%_off" becomes "50\%\_off" and
    // matches only that literal text under likePredicate's ESCAPE '\'.
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// For table T, keys {id}, columns {id, n} and update columns {n}, this builds INSERT INTO "T"
// ("id", "n") VALUES (?, ?) ON CONFLICT ("id") DO UPDATE SET "n" = excluded."n". Values bind in
// the order of columns, and empty update columns give DO NOTHING.
QString SqlDialect::upsert(const QString &table, const QStringList &keyColumns, const QStringList &columns,
                           const QStringList &updateColumns) const
{
    QStringList quoted;
    QStringList placeholders;
    for (const QString &c : columns) {
        quoted << quoteIdentifier(c);
        placeholders << QStringLiteral("?");
    }
    QStringList keys;
    for (const QString &k : keyColumns)
        keys << quoteIdentifier(k);
    QStringList assignments;
    for (const QString &c : updateColumns)
        assignments << quoteIdentifier(c) + QStringLiteral(" = excluded.") + quoteIdentifier(c);
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
                      .arg(quoteIdentifier(table), quoted.join(u", "), placeholders.join(u", "), keys.join(u", "));
    sql += assignments.isEmpty() ? QStringLiteral("DO NOTHING") : QStringLiteral("DO UPDATE SET ") + assignments.join(u", ");
    return sql;
}

} // namespace pk
