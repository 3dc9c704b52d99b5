/*
 * Converts a Money amount into Chinese capital text. moneyToCapital splits the rounded amount into
 * yuan, jiao and fen digits, then adds the sign and the "元", "角", "分" and "整" parts. capitalYuan
 * spells out the yuan in four-digit groups using the digit and unit tables.
 */
#include "moneytocase.h"

#include <QStringList>

namespace pk {

namespace {

const QString Digits[] = {QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
                          QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
                          QStringLiteral("捌"), QStringLiteral("玖")};
const QString PlaceUnits[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
const QString GroupUnits[] = {QString(), QStringLiteral("万"), QStringLiteral("亿"), QStringLiteral("万亿")};

// The yuan part: four-digit groups from the top, one "零" for every run of zeros that
// stands between two non-zero digits.
QString capitalYuan(qint64 yuan)
{
    // Example: 100000001 gives groups 1, 0, 1. The top group yields "壹亿", the empty middle group
    // sets zeroPending, and the last group adds "零壹".
    QList<int> groups; // lowest group first
    while (yuan > 0) {
        groups << int(yuan % 10000);
        yuan /= 10000;
    }
    QString text;
    bool zeroPending = false;
    for (qsizetype g = groups.size() - 1; g >= 0; --g) {
        const int group = groups.at(g);
        if (group == 0) {
            zeroPending = !text.isEmpty();
            continue;
        }
        for (int place = 3; place >= 0; --place) {
            int divisor = 1;
            for (int i = 0; i < place; ++i)
                divisor *= 10;
            const int digit = group / divisor % 10;
            if (digit == 0) {
                // Zeros before the first digit are never written, and trailing zeros stay pending
                // and are dropped, so 1000 gives "壹仟".
                zeroPending = zeroPending || !text.isEmpty();
                continue;
            }
            if (zeroPending)
                text += Digits[0];
            zeroPending = false;
            text += Digits[digit] + PlaceUnits[place];
        }
        text += GroupUnits[g];
    }
    return text;
}

} // namespace

QString moneyToCapital(Money amount)
{
    // units() / 100 is taken as fen. For example, 10.05 gives 1005 fen, which splits into yuan 10,
    // jiao 0 and fen 5.
    const qint64 fen = amount.rounded(2).units() / 100;
    const bool negative = fen < 0;
    const qint64 magnitude = negative ? -fen : fen;
    const qint64 yuan = magnitude / 100;
    const int jiao = int(magnitude / 10 % 10);
    const int fenDigit = int(magnitude % 10);

    QString text = negative ? QStringLiteral("负") : QString();
    if (yuan > 0)
        text += capitalYuan(yuan) + QStringLiteral("元");
    else if (jiao == 0 && fenDigit == 0)
        return text + QStringLiteral("零元整");

    if (jiao == 0 && fenDigit == 0)
        return text + QStringLiteral("整");
    if (jiao > 0)
        text += Digits[jiao] + QStringLiteral("角");
    else if (yuan > 0)
        text += Digits[0];
    if (fenDigit > 0)
        text += Digits[fenDigit] + QStringLiteral("分");
    return text;
}

} // namespace pk
