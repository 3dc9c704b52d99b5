/*
 * Formats a Money or double through a display mask. The mask is split on unquoted semicolons, and
 * one section is chosen by the value's sign and whether it is zero. That section is parsed into
 * literals, digit counts and a grouping flag. The absolute value is then rounded to the section's
 * maximum fraction digits, padded, grouped and trimmed of optional zeros, and the result is
 * wrapped in the literals. A minus sign is added only when the first section serves a negative
 * value.
 */
#include "numberformat.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace pk {

namespace {

// One mask section after parsing: literal text met before the first digit placeholder goes to
// prefix, and any literal after it goes to suffix.
struct MaskSection
{
    QString prefix;
    QString suffix;
    // Counts only "0" before the point; "#" there adds nothing, so "#,##0" needs one integer
    // digit.
    int minIntegerDigits = 0;
    // Each placeholder after the point raises the maximum, and each "0" lifts the minimum to that
    // position: ".0#0" gives 3 and 3, ".0##" gives 1 and 3.
    int minFractionDigits = 0;
    int maxFractionDigits = 0;
    bool groupThousands = false;
    bool hasDigits = false;
};

// Quotes stay in the section text for parseSection to strip, and a ";" inside quotes does not
// split. The result always has at least one section; an empty mask gives one empty section.
QStringList splitSections(const QString &mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            current += c;
        } else if (c == u';') {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// Literals between placeholders also land in the suffix: "0-0" parses as two integer digits with
// suffix "-". A second "." or a "," after the point is kept as literal text.
MaskSection parseSection(const QString &text)
{
    MaskSection section;
    bool afterPoint = false;
    auto literal = [&section](const QString &piece) {
        (section.hasDigits ? section.suffix : section.prefix) += piece;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = text.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the section. Setting i to the closing quote lets
            // the loop's increment step past it.
            const qsizetype stop = end < 0 ? text.size() : end;
            literal(text.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == u'0' || c == u'#') {
            section.hasDigits = true;
            if (afterPoint) {
                ++section.maxFractionDigits;
                if (c == u'0')
                    section.minFractionDigits = section.maxFractionDigits;
            } else if (c == u'0') {
                ++section.minIntegerDigits;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == u',' && !afterPoint) {
            section.groupThousands = true;
        } else {
            literal(QString(c));
        }
    }
    return section;
}

// Absolute value as decimal digits, rounded half away from zero to `decimals` places.
struct DecimalText
{
    QString integer;
    QString fraction;
    bool isZero() const
    {
        auto allZero = [](const QString &s) {
            return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'0'; });
        };
        return allZero(integer) && allZero(fraction);
    }
};

// Money rounds half away from zero to at most four places, and the fraction is then padded with
// zeros to `decimals`: 1.5 with six places gives "1" and "500000".
DecimalText toDecimalText(Money absolute, int decimals)
{
    const QString text = absolute.toString(std::min(decimals, int(Money::Decimals)));
    DecimalText result;
    const qsizetype point = text.indexOf(u'.');
    result.integer = point < 0 ? text : text.left(point);
    result.fraction = point < 0 ? QString() : text.mid(point + 1);
    result.fraction = result.fraction.leftJustified(decimals, u'0');
    return result;
}

DecimalText toDecimalText(double absolute, int decimals)
{
    // Within four places and below 1e14, the count of ten-thousandths stays under 1e18 and inside
    // qint64, so Money's rounding can be used; otherwise QString::number does the rounding.
    if (decimals <= Money::Decimals && absolute < 1e14)
        return toDecimalText(Money::fromDouble(absolute), decimals);
    const QString text = QString::number(absolute, 'f', decimals);
    DecimalText result;
    const qsizetype point = text.indexOf(u'.');
    result.integer = point < 0 ? text : text.left(point);
    result.fraction = point < 0 ? QString() : text.mid(point + 1);
    return result;
}

// A comma goes before each digit whose remaining count is a multiple of three: "1234567" gets one
// at positions 1 and 4, giving "1,234,567".
QString groupThousands(const QString &digits)
{
    QString grouped;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            grouped += u',';
        grouped += digits.at(i);
    }
    return grouped;
}

template <typename Number>
QString format(const QString &mask, Number value, bool negative, bool zero)
{
    const QStringList sections = splitSections(mask);
    // The zero section wins only when a non-empty third section exists, and the negative section
    // only when a non-empty second exists. Zero is judged before rounding, so 0.001 still uses the
    // first or second section.
    int chosen = 0;
    if (zero && sections.size() >= 3 && !sections.at(2).isEmpty())
        chosen = 2;
    else if (negative && sections.size() >= 2 && !sections.at(1).isEmpty())
        chosen = 1;
    const MaskSection section = parseSection(sections.at(chosen));
    // No placeholders: only the literals are shown, and the value is hidden.
    if (!section.hasDigits)
        return section.prefix + section.suffix;

    DecimalText digits = toDecimalText(value, section.maxFractionDigits);
    // A number never starts at its decimal point: "#" keeps the units digit of an amount
    // below one ("￥#.00" shows 0.50 as "￥0.50", not "￥.50").
    QString integer = digits.integer.rightJustified(section.minIntegerDigits, u'0');
    if (section.groupThousands)
        integer = groupThousands(integer);

    QString fraction = digits.fraction;
    // Trailing zeros beyond the minimum are dropped: "#0.0#" shows 2.50 as "2.5", and "#.##" shows
    // 2 as "2" with no point.
    while (fraction.size() > section.minFractionDigits && fraction.endsWith(u'0'))
        fraction.chop(1);

    QString result = section.prefix + integer;
    if (!fraction.isEmpty())
        result += u'.' + fraction;
    result += section.suffix;
    // A value that rounds to all zeros gets no sign: -0.004 with "0.00" shows "0.00".
    if (negative && chosen == 0 && !digits.isZero())
        result.prepend(u'-');
    return result;
}

} // namespace

QString formatNumber(const QString &mask, Money value)
{
    const bool negative = value.units() < 0;
    return format(mask, negative ? -value : value, negative, value.isZero());
}

QString formatNumber(const QString &mask, double value)
{
    // NaN has no sign or digits to show, so it formats as empty text.
    if (std::isnan(value))
        return QString();
    const bool negative = value < 0;
    // -0.0 is not below zero, so it formats without a sign.
    return format(mask, std::fabs(value), negative, value == 0.0);
}

} // namespace pk
