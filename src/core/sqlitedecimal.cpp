#include "sqlitedecimal.h"

#include "dberror.h"
#include "money.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>
#include <limits>

namespace pk::sqlite {

namespace {

std::optional<Money> decimalOf(const void *text, int bytes)
{
    return Money::parse(QLatin1StringView(static_cast<const char *>(text), bytes));
}

int compareDecimals(void *, int leftBytes, const void *left, int rightBytes, const void *right)
{
    const std::optional<Money> a = decimalOf(left, leftBytes);
    const std::optional<Money> b = decimalOf(right, rightBytes);
    if (a && b)
        return a->units() < b->units() ? -1 : a->units() > b->units() ? 1 : 0;
    // Text that is no number (which no program of this system writes) sorts after the numbers.
    if (a || b)
        return a ? -1 : 1;
    const int common = std::memcmp(left, right, size_t(std::min(leftBytes, rightBytes)));
    return common != 0 ? common : leftBytes - rightBytes;
}

// The running sum, in ten-thousandths. SQLite zero-fills it on the first step.
struct Sum
{
    __int128 units;
    qint64 rows;
};

// A value's ten-thousandths; text that is no number counts as zero, as in SQLite's own sum().
__int128 unitsOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return __int128(sqlite3_value_int64(value)) * Money::Scale;
    case SQLITE_FLOAT:
        return Money::fromDouble(sqlite3_value_double(value)).units();
    default: {
        const auto *text = sqlite3_value_text(value);
        const std::optional<Money> decimal = text ? decimalOf(text, sqlite3_value_bytes(value)) : std::nullopt;
        return decimal ? decimal->units() : 0;
    }
    }
}

Sum *sumOf(sqlite3_context *context)
{
    return static_cast<Sum *>(sqlite3_aggregate_context(context, sizeof(Sum)));
}

void sumStep(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL)
        return;
    Sum *sum = sumOf(context);
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    sum->units += unitsOf(arguments[0]);
    ++sum->rows;
}

void sumInverse(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL)
        return;
    if (Sum *sum = sumOf(context)) {
        sum->units -= unitsOf(arguments[0]);
        --sum->rows;
    }
}

// A whole result is an integer, anything else the real nearest to the exact decimal, so
// that the result compares with numbers in SQL and converts back to the exact amount.
void sumValue(sqlite3_context *context)
{
    const auto *sum = static_cast<Sum *>(sqlite3_aggregate_context(context, 0));
    if (!sum || sum->rows == 0) {
        sqlite3_result_null(context);
        return;
    }
    constexpr __int128 Largest = std::numeric_limits<qint64>::max();
    if (sum->units > Largest || sum->units < -Largest) {
        sqlite3_result_error(context, "decimal sum overflow", -1);
        return;
    }
    const qint64 units = qint64(sum->units);
    if (units % Money::Scale == 0)
        sqlite3_result_int64(context, units / Money::Scale);
    else
        sqlite3_result_double(context, double(units) / Money::Scale);
}

// decimal_mul(a, b): the product rounded half away from zero to four places, as the
// decimal text the program writes; NULL when either side is NULL.
void multiplyDecimals(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    constexpr __int128 Largest = std::numeric_limits<qint64>::max();
    const __int128 left = unitsOf(arguments[0]);
    const __int128 right = unitsOf(arguments[1]);
    const bool factorsFit = left <= Largest && left >= -Largest && right <= Largest && right >= -Largest;
    // Factors of 64 bits give a product that fits 128.
    const __int128 exact = factorsFit ? left * right : 0;
    if (!factorsFit || (exact < 0 ? -exact : exact) / Money::Scale >= Largest) {
        sqlite3_result_error(context, "decimal product overflow", -1);
        return;
    }
    const Money product = Money::fromUnits(qint64(left)).multipliedBy(Money::fromUnits(qint64(right)));
    const QByteArray text = product.toPlainString().toLatin1();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

sqlite3 *handleOf(const QSqlDatabase &connection)
{
    const QVariant handle = connection.isOpen() && connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

void installDecimalSupport(const QSqlDatabase &connection)
{
    sqlite3 *db = handleOf(connection);
    if (!db)
        throw DbError(DbErrorKind::Connection, StatementKind::Other, QStringLiteral("不是已打开的 SQLite 数据库连接"));
    int rc = sqlite3_create_collation_v2(db, DecimalCollation, SQLITE_UTF8, nullptr, compareDecimals, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep, sumValue, sumValue,
                                            sumInverse, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "decimal_mul", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, multiplyDecimals, nullptr,
                                        nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DbError(DbErrorKind::Connection, StatementKind::Other,
                      QStringLiteral("无法为 SQLite 连接安装小数运算：%1").arg(QString::fromUtf8(sqlite3_errstr(rc))), QString::number(rc));
}

} // namespace pk::sqlite
