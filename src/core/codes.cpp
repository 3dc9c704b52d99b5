/*
 * Helpers for fixed-width codes: zero padding, the four-character segments of category tree codes,
 * and the EAN-13 check digit.
 */
#include "codes.h"

namespace pk {

QString zeroPad(int width, const QString &value)
{
    if (value.size() >= width)
        return value;
    return value.rightJustified(width, u'0');
}

namespace treecode {

int level(QStringView code)
{
    return int(code.size() / SegmentLength);
}

QString parent(QStringView code)
{
    const int parentLevel = level(code) - 1;
    // Example: "00030001" has level 2, so its parent is its first four characters, "0003"; a
    // level-1 code gives an empty parent.
    return parentLevel <= 0 ? QString() : code.left(parentLevel * SegmentLength).toString();
}

std::optional<QString> next(const QString &parentCode, const QString &maxCode)
{
    if (maxCode.isEmpty())
        return parentCode + QStringLiteral("0001");
    if (maxCode.size() < SegmentLength)
        return std::nullopt;
    bool ok = false;
    const int last = maxCode.right(SegmentLength).toInt(&ok);
    if (!ok || last < 0 || last >= 9999)
        return std::nullopt;
    // Example: maxCode "00030009" gives "0003" + "0010". The prefix is taken from maxCode, not
    // from parentCode.
    return maxCode.left(maxCode.size() - SegmentLength) + zeroPad(SegmentLength, QString::number(last + 1));
}

} // namespace treecode

std::optional<int> ean13CheckDigit(QStringView body)
{
    if (body.size() != 12)
        return std::nullopt;
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const char16_t c = body[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        sum += (c - u'0') * ((i + 1) % 2 == 0 ? 3 : 1);
    }
    // The outer % 10 turns a sum that is already a multiple of ten into 0 rather than 10.
    return (10 - sum % 10) % 10;
}

} // namespace pk
