/*
 * Turns the digits a label-printing scale prints into a goods code and an amount or weight, using
 * the positions and prefix held in ScaleSettings. ScaleLabelReader keeps its own copy of the
 * settings, so later changes to the caller's settings do not affect a reader already built. read
 * checks the settings, the text and any EAN-13 check digit before it cuts out the two fields. The
 * ScaleLabel it returns then finds its goods in one of two ways: isLabelOf tests a single goods
 * item in memory, and goodsTerms gives the same rule as filter terms.
 */
#include "scalelabel.h"

#include "../codes.h"

#include <algorithm>

namespace pk {

namespace {

constexpr int Ean13Length = 13;
// Amounts and weights are printed in hundredths.
constexpr qint64 UnitsPerHundredth = Money::Scale / 100;
// More digits than this would not fit an amount.
constexpr int MaxValueDigits = 15;

bool isDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bool ScaleLabel::isLabelOf(int freshnessClass, QStringView barcode) const
{
    // An empty code is refused, because every barcode starts with an empty string and would match.
    return freshnessClass == FreshGoodsClass && !goodsCode.isEmpty() && barcode.startsWith(goodsCode);
}

QList<FilterTerm> ScaleLabel::goodsTerms() const
{
    // These are the same two conditions as isLabelOf, so a filtered goods list and a per-item
    // check pick the same rows.
    return {{QStringLiteral("G_BarCode"), FilterTerm::Match::StartsWith, goodsCode},
            {QStringLiteral("GG_ID"), FilterTerm::Match::Equals, FreshGoodsClass}};
}

ScaleLabelReader::ScaleLabelReader(const ScaleSettings &settings)
    : m_settings(settings)
{
}

std::optional<ScaleLabel> ScaleLabelReader::read(QStringView text) const
{
    const ScaleSettings &s = m_settings;
    const QStringView label = text.trimmed();
    // Positions count from 1, and each field must end at or after its start. The defaults (code
    // 1-7, value 8-12) pass, with a value 5 digits wide.
    if (s.codeBegin < 1 || s.codeEnd < s.codeBegin || s.valueBegin < 1 || s.valueEnd < s.valueBegin
        || s.valueEnd - s.valueBegin + 1 > MaxValueDigits)
        return std::nullopt;
    // The text must reach the later end of the two fields. With the defaults that means at least
    // 12 digits, so empty text is always refused.
    if (label.size() < std::max(s.codeEnd, s.valueEnd) || !isDigits(label))
        return std::nullopt;
    // The last digit of a 13-digit label outside both fields is its check digit.
    if (label.size() == Ean13Length && std::max(s.codeEnd, s.valueEnd) < Ean13Length
        && ean13CheckDigit(label.left(12)) != label.at(12).digitValue())
        return std::nullopt;

    ScaleLabel result;
    // Converts 1-based inclusive positions to mid's 0-based start and length. For the defaults
    // this is mid(0, 7).
    result.goodsCode = label.mid(s.codeBegin - 1, s.codeEnd - s.codeBegin + 1).toString();
    if (!result.goodsCode.startsWith(s.prefix))
        return std::nullopt;
    result.carries = s.barcodeKind == ScaleSettings::QuantityBarcode ? ScaleLabel::Carries::Quantity : ScaleLabel::Carries::Amount;
    // For example, the value digits "01250" give 1250 hundredths, which is the amount 12.50.
    result.value = Money::fromUnits(label.mid(s.valueBegin - 1, s.valueEnd - s.valueBegin + 1).toLongLong() * UnitsPerHundredth);
    return result;
}

} // namespace pk
