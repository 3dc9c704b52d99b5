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
    // A statement that keeps other programs from changing a table (they may still read it)
    // until the transaction ends; empty where beginning the transaction did so already.
    virtual QString lockTableAgainstWriters(const QString &quotedTable) const = 0;
    // A statement that keeps the server from compiling the plans of the rest of the
    // transaction to machine code; empty where it never does. Compiling a plan with large
    // expressions that runs over many rows can take far longer than running it.
    virtual QString withoutPlanCompilation() const = 0;
    // How a column's value compares with a bound one: as it is (NULL matching NULL);
    // timestamps as moments, whichever way a program wrote them; text with NULL and empty
    // text as one (the result sets hand both over as an empty text).
    enum class Comparison { Plain, Timestamp, Text };
    // `column` holds the bound value.
    virtual QString sameAsBound(const QString &quotedColumn, Comparison comparison) const = 0;

    // `column LIKE ?` matching case-insensitively, with "\" escaping the wildcards of
    // the bound pattern (see escapeLike).
    virtual QString likePredicate(const QString &column) const = 0;
    static QString escapeLike(const QString &text);

    // Exact arithmetic on decimals in SQL (SQLite's own would go through binary reals): a
    // decimal as its whole number of ten-thousandths (NULL stays NULL), such a number as a
    // decimal again, and a × b ÷ c rounded half up to a whole number (a and b not negative,
    // c positive; the product may exceed 64 bits).
    virtual QString decimalUnits(const QString &decimalExpr) const = 0;
    virtual QString decimalFromUnits(const QString &unitsExpr) const = 0;
    virtual QString mulDivRounded(const QString &a, const QString &b, const QString &c) const = 0;

    // Date arithmetic on timestamp expressions.
    virtual QString addDays(const QString &timestampExpr, const QString &daysExpr) const = 0;
    virtual QString dateOf(const QString &timestampExpr) const = 0;
    virtual QString monthDay(const QString &timestampExpr) const = 0; // "MM-DD"
    virtual QString currentTimestamp() const = 0;
    // The day of a timestamp as six digits "YYMMDD", whatever the stored time of day.
    virtual QString compactDate(const QString &timestampExpr) const = 0;

    // Exact arithmetic on decimal expressions. SQLite keeps decimals as text, and its own
    // operators would compute them as binary reals; these give the exact result on both
    // engines. Products and quotients are rounded half away from zero to `places` (0..4).
    virtual QString decimalSum(const QString &a, const QString &b) const = 0;
    virtual QString decimalDifference(const QString &a, const QString &b) const = 0;
    virtual QString decimalProduct(const QString &a, const QString &b, int places) const = 0;
    virtual QString decimalQuotient(const QString &a, const QString &b, int places) const = 0;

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
