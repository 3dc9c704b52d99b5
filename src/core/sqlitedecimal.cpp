#include "sqlitedecimal.h"

#include "dberror.h"
#include "money.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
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

// A result in ten-thousandths: a whole result is an integer, anything else the real nearest
// to the exact decimal, so that the result compares with numbers in SQL and converts back
// to the exact amount.
void resultOf(sqlite3_context *context, __int128 units)
{
    constexpr __int128 Largest = std::numeric_limits<qint64>::max();
    if (units > Largest || units < -Largest) {
        sqlite3_result_error(context, "decimal overflow", -1);
        return;
    }
    const qint64 whole = qint64(units);
    if (whole % Money::Scale == 0)
        sqlite3_result_int64(context, whole / Money::Scale);
    else
        sqlite3_result_double(context, double(whole) / Money::Scale);
}

void sumValue(sqlite3_context *context)
{
    const auto *sum = static_cast<Sum *>(sqlite3_aggregate_context(context, 0));
    if (!sum || sum->rows == 0) {
        sqlite3_result_null(context);
        return;
    }
    resultOf(context, sum->units);
}

bool anyNull(int count, sqlite3_value **arguments)
{
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(arguments[i]) == SQLITE_NULL)
            return true;
    }
    return false;
}

__int128 powerOfTen(int exponent)
{
    __int128 p = 1;
    while (exponent-- > 0)
        p *= 10;
    return p;
}

// value / divisor, rounded half away from zero.
__int128 roundedDivision(__int128 value, __int128 divisor)
{
    if (divisor < 0) {
        value = -value;
        divisor = -divisor;
    }
    const __int128 quotient = value / divisor;
    const __int128 remainder = value % divisor;
    if (2 * (remainder < 0 ? -remainder : remainder) >= divisor)
        return quotient + (value < 0 ? -1 : 1);
    return quotient;
}

// The decimal places of a product or quotient: the third argument, 0 to 4.
int placesOf(sqlite3_value *value)
{
    return std::clamp(sqlite3_value_int(value), 0, Money::Decimals);
}

void addFunction(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    if (anyNull(count, arguments))
        return sqlite3_result_null(context);
    resultOf(context, unitsOf(arguments[0]) + unitsOf(arguments[1]));
}

void subtractFunction(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    if (anyNull(count, arguments))
        return sqlite3_result_null(context);
    resultOf(context, unitsOf(arguments[0]) - unitsOf(arguments[1]));
}

// Both factors carry four decimals, the exact product eight; it is rounded once.
void productFunction(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    if (anyNull(count, arguments))
        return sqlite3_result_null(context);
    const int places = placesOf(arguments[2]);
    const __int128 exact = unitsOf(arguments[0]) * unitsOf(arguments[1]);
    const __int128 rounded = roundedDivision(exact, powerOfTen(2 * Money::Decimals - places));
    resultOf(context, rounded * powerOfTen(Money::Decimals - places));
}

void quotientFunction(sqlite3_context *context, int count, sqlite3_value **arguments)
{
    if (anyNull(count, arguments))
        return sqlite3_result_null(context);
    const __int128 divisor = unitsOf(arguments[1]);
    if (divisor == 0) {
        sqlite3_result_error(context, "division by zero", -1);
        return;
    }
    const int places = placesOf(arguments[2]);
    const __int128 rounded = roundedDivision(unitsOf(arguments[0]) * powerOfTen(places), divisor);
    resultOf(context, rounded * powerOfTen(Money::Decimals - places));
}

constexpr __int128 LargestInteger = std::numeric_limits<qint64>::max();

void resultInteger(sqlite3_context *context, __int128 value)
{
    if (value > LargestInteger || value < -LargestInteger)
        sqlite3_result_error(context, "decimal arithmetic overflow", -1);
    else
        sqlite3_result_int64(context, qint64(value));
}

// pk_units(decimal): its ten-thousandths, a whole number.
void unitsFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL)
        sqlite3_result_null(context);
    else
        resultInteger(context, unitsOf(arguments[0]));
}

// pk_decimal(units): the decimal text of so many ten-thousandths, as decimals are stored.
void decimalFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray text = Money::fromUnits(sqlite3_value_int64(arguments[0])).toPlainString().toLatin1();
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// pk_muldiv(a, b, c): a × b ÷ c rounded half up to a whole number, for a and b not negative
// and c positive; the product is kept in 128 bits.
void mulDivFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    for (int i = 0; i < 3; ++i) {
        if (sqlite3_value_type(arguments[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    const __int128 a = sqlite3_value_int64(arguments[0]);
    const __int128 b = sqlite3_value_int64(arguments[1]);
    const __int128 c = sqlite3_value_int64(arguments[2]);
    if (a < 0 || b < 0 || c <= 0) {
        sqlite3_result_error(context, "pk_muldiv takes a, b >= 0 and c > 0", -1);
        return;
    }
    const __int128 product = a * b;
    resultInteger(context, product / c + (2 * (product % c) >= c ? 1 : 0));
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
    // The exact arithmetic behind SqlDialect::decimalSum and its siblings.
    const struct
    {
        const char *name;
        int arguments;
        void (*function)(sqlite3_context *, int, sqlite3_value **);
    } arithmetic[] = {{"pk_add", 2, addFunction}, {"pk_subtract", 2, subtractFunction},
                      {"pk_product", 3, productFunction}, {"pk_quotient", 3, quotientFunction}};
    for (const auto &f : arithmetic) {
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, f.name, f.arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.function, nullptr,
                                            nullptr, nullptr);
    }
    const int deterministic = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "pk_units", 1, deterministic, nullptr, unitsFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "pk_decimal", 1, deterministic, nullptr, decimalFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "pk_muldiv", 3, deterministic, nullptr, mulDivFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DbError(DbErrorKind::Connection, StatementKind::Other,
                      QStringLiteral("无法为 SQLite 连接安装小数运算：%1").arg(QString::fromUtf8(sqlite3_errstr(rc))), QString::number(rc));
}

} // namespace pk::sqlite
