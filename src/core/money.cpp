#include "money.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pk {

namespace {

qint64 roundHalfAwayFromZero(double value)
{
    return qint64(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

constexpr qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

} // namespace

namespace {

// Lets QVariant::toDouble() and toString() read an amount, as generic code (sums,
// exports, editors) does with any number.
const bool conversionsRegistered = [] {
    QMetaType::registerConverter<Money, double>(&Money::toDouble);
    QMetaType::registerConverter<Money, QString>(&Money::toPlainString);
    return true;
}();

} // namespace

Money Money::fromDouble(double value)
{
    // An amount with at most four decimals lies within a few ulps of a whole number of
    // units, so rounding the scaled value is exact (0.285 * 10000 = 2849.9999999999995 -> 2850).
    if (std::fabs(value) < 9.0e11)
        return fromUnits(roundHalfAwayFromZero(value * Scale));
    if (auto parsed = parse(QString::number(value, 'f', Decimals + 1)))
        return *parsed;
    return fromUnits(roundHalfAwayFromZero(value * Scale));
}

namespace {

// Parses decimal text held as QStringView (typed or from PostgreSQL) or as Latin-1 bytes
// (SQLite hands stored decimals over as bytes): both index to characters with unicode().
template <typename Text>
std::optional<Money> parseDecimal(Text text)
{
    // The common case, as databases hand amounts over ("-12.3400"): one pass, no rounding.
    {
        qsizetype i = 0;
        const bool negative = !text.isEmpty() && text[0] == u'-';
        if (negative)
            ++i;
        qint64 units = 0;
        int integerDigits = 0;
        int fractionDigits = -1;
        bool simple = i < text.size();
        for (; i < text.size() && simple; ++i) {
            const char16_t c = text[i].unicode();
            if (c >= u'0' && c <= u'9') {
                if (fractionDigits >= 0)
                    simple = ++fractionDigits <= Money::Decimals;
                else
                    simple = ++integerDigits <= 14;
                units = units * 10 + (c - u'0');
            } else if (c == u'.' && fractionDigits < 0) {
                fractionDigits = 0;
            } else {
                simple = false;
            }
        }
        if (simple && integerDigits + std::max(fractionDigits, 0) > 0) {
            for (int d = std::max(fractionDigits, 0); d < Money::Decimals; ++d)
                units *= 10;
            return Money::fromUnits(negative ? -units : units);
        }
    }

    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;

    bool negative = false;
    if (text.front() == u'-' || text.front() == u'+') {
        negative = text.front() == u'-';
        text = text.mid(1);
    }

    // Scientific notation ("1e3", "2.5E-4") shifts the decimal point.
    int exponent = 0;
    if (const qsizetype e = text.indexOf(u'e', 0, Qt::CaseInsensitive); e >= 0) {
        bool ok = false;
        exponent = text.mid(e + 1).toInt(&ok);
        if (!ok || std::abs(exponent) > 30)
            return std::nullopt;
        text = text.left(e);
    }

    // Digits and the position of the point among them; no copies are made.
    qsizetype digitCount = 0;
    qsizetype pointPosition = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.') {
            if (pointPosition >= 0)
                return std::nullopt;
            pointPosition = digitCount;
        } else if (c >= u'0' && c <= u'9') {
            ++digitCount;
        } else {
            return std::nullopt;
        }
    }
    if (digitCount == 0)
        return std::nullopt;
    if (pointPosition < 0)
        pointPosition = digitCount;
    pointPosition += exponent;

    // Digit i stands for 10^(pointPosition - 1 - i): the units are the digits down to
    // 10^-4, and the digit for 10^-5 decides the rounding.
    const qsizetype wanted = pointPosition + Money::Decimals;
    qint64 units = 0;
    int roundingDigit = 0;
    qsizetype index = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.')
            continue;
        if (index > wanted)
            break;
        const int d = c - u'0';
        if (index == wanted) {
            roundingDigit = d;
        } else {
            if (units > (std::numeric_limits<qint64>::max() - d) / 10)
                return std::nullopt;
            units = units * 10 + d;
        }
        ++index;
    }
    // Digits the text does not spell out are zeros (whole numbers, "1e3").
    for (; index < wanted; ++index) {
        if (units > std::numeric_limits<qint64>::max() / 10)
            return std::nullopt;
        units *= 10;
    }
    if (roundingDigit >= 5) {
        if (units == std::numeric_limits<qint64>::max())
            return std::nullopt;
        ++units;
    }
    return Money::fromUnits(negative ? -units : units);
}

} // namespace

std::optional<Money> Money::parse(QStringView text)
{
    return parseDecimal(text);
}

std::optional<Money> Money::parse(QLatin1StringView text)
{
    return parseDecimal(text);
}

std::optional<Money> Money::fromVariant(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return fromUnits(value.toLongLong() * Scale);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return parse(value.toString());
    case QMetaType::Bool:
        return fromUnits(value.toBool() ? Scale : 0);
    default:
        if (value.metaType() == QMetaType::fromType<Money>())
            return value.value<Money>();
        return std::nullopt;
    }
}

Money Money::rounded(int decimals) const
{
    decimals = std::clamp(decimals, 0, Decimals);
    const qint64 step = powerOfTen(Decimals - decimals);
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    const qint64 roundedMagnitude = (magnitude + step / 2) / step * step;
    return fromUnits(m_units < 0 ? -roundedMagnitude : roundedMagnitude);
}

QString Money::toString(int decimals) const
{
    decimals = std::clamp(decimals, 0, Decimals);
    const qint64 units = rounded(decimals).units();
    const qint64 magnitude = units < 0 ? -units : units;
    QString result = QString::number(magnitude / Scale);
    if (decimals > 0) {
        const qint64 fraction = (magnitude % Scale) / powerOfTen(Decimals - decimals);
        result += u'.' + QString::number(fraction).rightJustified(decimals, u'0');
    }
    return units < 0 ? u'-' + result : result;
}

QString Money::toPlainString() const
{
    QString text = toString(Decimals);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

Money Money::multipliedBy(Money factor) const
{
    const __int128 product = __int128(m_units) * factor.m_units;
    const __int128 magnitude = product < 0 ? -product : product;
    const __int128 rounded = (magnitude + Scale / 2) / Scale;
    return fromUnits(qint64(product < 0 ? -rounded : rounded));
}

} // namespace pk
