/*
 * Opens and saves the shared scale settings row of B_DZCSet. open first makes sure the row in use
 * exists, in its own committed transaction, and only then lets the dataset read it. save checks
 * the weighing barcode's four positions in a fixed order and refuses at the first fault, naming
 * the caption and the column to correct. Only when every check passes does it work out the code
 * length and write the row.
 */
#include "scalesettingsbook.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/scales/scalesettings.h"
#include "core/transaction.h"

namespace pk {

namespace {

// A position of the weighing barcode, with the caption its messages use.
struct Position
{
    const char16_t *column;
    const char16_t *caption;
};
constexpr Position CodeBegin{u"GBegin", u"商品编号位从"};
constexpr Position CodeEnd{u"GEnd", u"商品编号位到"};
constexpr Position ValueBegin{u"JSBegin", u"金额/重量位从"};
constexpr Position ValueEnd{u"JSEnd", u"金额/重量位到"};

QString columnOf(const Position &p)
{
    return QString::fromUtf16(p.column);
}

QString captionOf(const Position &p)
{
    return QString::fromUtf16(p.caption);
}

} // namespace

void ScaleSettingsBook::open(Dataset &settings)
{
    Transaction transaction(m_db);
    // The row is made and committed before the dataset opens, so RowInUse finds a row even when
    // the table was empty.
    ScaleSettings::ensureRow(m_db);
    transaction.commit();
    settings.setUpdateTable(QStringLiteral("B_DZCSet"));
    settings.open(ScaleSettings::RowInUse);
}

std::optional<ScaleSettingsBook::Refusal> ScaleSettingsBook::save(Dataset &settings)
{
    const Position positions[] = {CodeBegin, CodeEnd, ValueBegin, ValueEnd};
    for (const Position &p : positions) {
        // Emptiness is checked for all four positions before any number is read. An empty field
        // therefore gets its own message, instead of the below-1 message that its toInt value of 0
        // would bring.
        if (settings.value(columnOf(p)).toString().trimmed().isEmpty())
            return Refusal{captionOf(p) + QStringLiteral(" 不可以为空！"), columnOf(p)};
    }
    auto number = [&settings](const Position &p) { return settings.value(columnOf(p)).toInt(); };
    for (const Position &p : positions) {
        if (number(p) < 1)
            return Refusal{captionOf(p) + QStringLiteral(" 不可以小于 1！"), columnOf(p)};
    }
    // A range that ends before it begins, or two ranges over the same digits, cannot be read.
    for (const auto &[begin, end] : {std::pair{CodeBegin, CodeEnd}, std::pair{ValueBegin, ValueEnd}}) {
        if (number(end) < number(begin))
            return Refusal{captionOf(end) + QStringLiteral(" 不可以小于 ") + captionOf(begin) + QStringLiteral("！"), columnOf(end)};
    }
    // Two ranges overlap when each begins no later than the other ends. Code 1–7 with value 8–12
    // passes. Code 1–7 with value 7–12 is refused, because 1 ≤ 12 and 7 ≤ 7.
    if (number(CodeBegin) <= number(ValueEnd) && number(ValueBegin) <= number(CodeEnd))
        return Refusal{QStringLiteral("商品编号位与金额/重量位不可以重叠！"), columnOf(ValueBegin)};

    // The length counts both ends, so code positions 2 to 7 give 6.
    settings.setValue(u"iLen", number(CodeEnd) - number(CodeBegin) + 1);
    settings.post();
    settings.applyUpdates();
    return std::nullopt;
}

} // namespace pk
