#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace pk {

enum class Engine { SQLite, PostgreSQL };

// The few places where SQLite and PostgreSQL need different SQL text. Everything
// else the program writes is plain SQL that both engines read the same way.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    static std::unique_ptr<SqlDialect> create(Engine engine);

    virtual Engine engine() const = 0;
    virtual QString driverName() const = 0;

    // Identifiers are quoted only after they have been checked; PostgreSQL folds the
    // unquoted names of hand-written SQL to lower case, so quoted names must match that.
    virtual QString quoteIdentifier(const QString &name) const = 0;
    static bool isPlainIdentifier(QStringView name);

    // Column types of the schema. Amounts, quantities and rates are exact decimals with
    // four places (see decimalType).
    virtual QString identityColumn() const = 0;
    virtual QString booleanType() const = 0;
    virtual QString moneyType() const = 0;
    virtual QString decimalType() const = 0;
    virtual QString dateTimeType() const = 0;
    virtual QString blobType() const = 0;
    virtual QString textType(int size) const = 0;
    // A CHECK that the engine needs for a text column of the given size, or empty.
    virtual QString textSizeCheck(const QString &quotedColumn, int size) const = 0;

    // Starts a transaction that writes: SQLite takes the write lock at once so that two
    // programs never both read and then collide when writing.
    virtual QString beginTransaction() const = 0;
    // Appended to a SELECT whose rows the transaction is about to change.
    virtual QString lockRowsSuffix() const = 0;
    // `column` holds the bound value, NULL matching NULL. Timestamps compare as moments,
    // whichever way a program wrote them.
    virtual QString sameAsBound(const QString &quotedColumn, bool timestamp) const = 0;

    // `column LIKE ?` matching case-insensitively, with "\" escaping the wildcards of
    // the bound pattern (see escapeLike).
    virtual QString likePredicate(const QString &column) const = 0;
    static QString escapeLike(const QString &text);

    // The product of two decimal expressions rounded half away from zero to four places,
    // exactly as Money::multipliedBy computes it (SQLite has no exact arithmetic of its own).
    virtual QString decimalProduct(const QString &left, const QString &right) const = 0;

    // Date arithmetic on timestamp expressions.
    virtual QString addDays(const QString &timestampExpr, const QString &daysExpr) const = 0;
    virtual QString dateOf(const QString &timestampExpr) const = 0;
    virtual QString monthDay(const QString &timestampExpr) const = 0; // "MM-DD"
    virtual QString currentTimestamp() const = 0;

    // What the row version triggers rely on (created once), and the trigger of one table:
    // a change that leaves the row version as it was raises it by one, so that the rows
    // other programs change are noticed too.
    virtual QString rowVersionSupport() const = 0;
    virtual QString rowVersionTrigger(const QString &table, const QString &versionColumn) const = 0;

    // INSERT that updates `updateColumns` of the existing row when `keyColumns` already hold the values.
    QString upsert(const QString &table, const QStringList &keyColumns, const QStringList &columns,
                   const QStringList &updateColumns) const;

    // The value the driver should receive for a bound parameter: decimals, booleans and
    // timestamps are given in the form that this engine stores exactly.
    virtual QVariant toBindValue(const QVariant &value) const = 0;
};

} // namespace pk
