/*
 * Turns goods data into lines for the scales' PLU files and maps file-dialog filters and scale
 * types onto layouts. writePluLine writes each built-in layout piece by piece through a
 * PluLineWriter, so a caller can encode as it goes or, like pluLine, collect the line in a string.
 * Prices go out as cents or as plain text, depending on the layout. UserPluLayout builds a line
 * from the user's fields in order: a fixed text, a masked PLU number, a two-decimal price or a
 * padded column value, each followed by its separator. It also lists the named columns a goods
 * table lacks.
 */
#include "plulayout.h"

#include "scalesettings.h"

#include "../codes.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>

namespace pk {

// Six filters as title and pattern pairs; the .txp pattern matches the extension withPluExtension
// chooses for TabFields.
const QString PluFileFilter = QStringLiteral("顶尖|*.txp|寺冈|*.txt|大华|*.txt|托利多|*.txt|太航|*.txt|自定义|*.*");

const QString UserPluLayout::PluField = QStringLiteral("PLU");

const QStringList UserPluLayout::FieldTitles{QStringLiteral("PLU编号"), QStringLiteral("固定格式"), QStringLiteral("条码"),
                                             QStringLiteral("货品名称"), QStringLiteral("单价"),     QStringLiteral("产地"),
                                             QStringLiteral("保质期"),   QStringLiteral("货品全名")};

namespace {

const QString SalePriceField = QStringLiteral("G_SalePrice");

// Decimal digits of `value` (not negative), at least `minimum` of them, zero-padded.
class Digits
{
public:
    // Digits are written backwards from the end of a fixed buffer, so no string is allocated.
    // Digits(42, 4) views "0042". Digits(0, 1) still writes one "0" because the loop runs at least
    // once.
    Digits(qint64 value, int minimum)
    {
        char16_t *end = m_buffer.data() + m_buffer.size();
        m_begin = end;
        do {
            *--m_begin = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value > 0 || end - m_begin < minimum);
        m_size = end - m_begin;
    }
    QStringView view() const { return QStringView(m_begin, m_size); }

private:
    std::array<char16_t, 32> m_buffer;
    char16_t *m_begin;
    qsizetype m_size;
};

// A scale stores prices in cents: the price times 100 as a whole number (rounded half away
// from zero), with at least `digits` digits; the sign, if any, goes before the zeros.
void writeCents(Money price, int digits, PluLineWriter &out)
{
    // Money counts in units of 1/Scale, and dividing by Scale/100 gives cents, with half a cent
    // added first so halves round away from zero. For a Scale of 10000, 12.345 is 123450 units,
    // and (123450 + 50) / 100 = 1235, written with five digits as "01235". -0.5 writes "-" and
    // then "00050".
    constexpr qint64 UnitsPerCent = Money::Scale / 100;
    const qint64 units = price.units();
    if (units < 0)
        out.write(u"-");
    const qint64 magnitude = units < 0 ? -units : units;
    out.write(Digits((magnitude + UnitsPerCent / 2) / UnitsPerCent, digits).view());
}

// Collects a line in a QString for pluLine.
class TextLine : public PluLineWriter
{
public:
    void write(QStringView piece) override { text += piece; }
    QString text;
};

// `text` repeated in front (or behind) until the result has at least `length` characters.
QString padded(QString text, const QString &pad, int length, bool inFront)
{
    // A length of zero or less, or an empty pad, returns the text unchanged; the empty check also
    // keeps the loop from running forever.
    if (length <= 0 || pad.isEmpty())
        return text;
    // A pad longer than one character can overshoot: padded("7", "ab", 4, false) gives "7abab".
    while (text.size() < length)
        text = inFront ? pad + text : text + pad;
    return text;
}

// The PLU number under a number mask made of the pad text repeated `length` times. A mask
// of "0" and "#" is read as digits: each "0" a digit that is always written. Any other pad
// text pads the number in front, so that the number is never lost in a literal mask.
QString maskedPlu(int plu, const QString &pad, int length)
{
    const QString number = QString::number(plu);
    if (length <= 0 || pad.isEmpty())
        return number;
    const QString mask = pad.repeated(length);
    // With pad "#0" and length 2 the mask is "#0#0", all digits, so the number goes to zeroPad
    // with 2, the count of zeros. With pad "X" and length 4, plu 12 becomes "XX12".
    if (std::all_of(mask.begin(), mask.end(), [](QChar c) { return c == u'0' || c == u'#'; }))
        return zeroPad(int(mask.count(u'0')), number);
    return padded(number, pad, length, true);
}

} // namespace

std::optional<PluLayout> pluLayoutOfFilter(int filterIndex)
{
    // Only indices from TabFields' value to UserDefined's value map onto a layout, each onto the
    // layout of that value; any other index gives nothing.
    if (filterIndex < int(PluLayout::TabFields) || filterIndex > int(PluLayout::UserDefined))
        return std::nullopt;
    return PluLayout(filterIndex);
}

int pluFilterOfScaleType(const QString &scaleType)
{
    static const QStringList byFilter{QStringLiteral("顶尖"), QStringLiteral("寺冈SM-80"), QStringLiteral("大华"), QStringLiteral("托利多"),
                                      QStringLiteral("太航")};
    // A list position plus one is the filter index. An unknown scale type gives indexOf -1, and
    // max(1, 0) then falls back to 1, the same as the first entry.
    return std::max(1, int(byFilter.indexOf(scaleType)) + 1);
}

QString withPluExtension(const QString &path, PluLayout layout)
{
    // Only the file name is checked, so a dot in a folder name does not count; a name with any dot
    // in it is kept as typed.
    if (QFileInfo(path).fileName().contains(u'.'))
        return path;
    return path + (layout == PluLayout::TabFields ? QStringLiteral(".txp") : QStringLiteral(".txt"));
}

void writePluLine(PluLayout layout, int plu, int codeLength, const PluGoods &goods, PluLineWriter &out)
{
    // The barcode cut to codeLength characters, empty for a negative length. BarcodeFirst writes
    // the whole barcode instead, and UserDefined writes nothing here.
    const QStringView code = goods.barcode.left(std::max(0, codeLength));
    const Digits number(plu, 1);
    switch (layout) {
    case PluLayout::TabFields:
        for (const QStringView piece : {number.view(), QStringView(u"\t"), goods.name, QStringView(u"\t"), code, QStringView(u"\t"), code,
                                        QStringView(u"\t2\t")})
            out.write(piece);
        // Cents with at least five digits; 3.50 gives "00350".
        writeCents(goods.salePrice, 5, out);
        // Next to the fixed fields comes the first two characters of the full barcode.
        for (const QStringView piece : {QStringView(u"\t4\t"), goods.barcode.left(2), QStringView(u"\t0.000\t0\t0\t0.000\t0\t0\t0\t0\t0\t0\t0")})
            out.write(piece);
        return;
    case PluLayout::BarcodeFirst: {
        // Plain-text price rather than cents, kept in a local QString because the list of views
        // only borrows it.
        const QString price = goods.salePrice.toPlainString();
        for (const QStringView piece : {goods.barcode, QStringView(u","), goods.name, QStringView(u","), QStringView(price), QStringView(u",1,"),
                                        goods.barcode, QStringView(u",12,1")})
            out.write(piece);
        return;
    }
    case PluLayout::PackedRecord:
        // The PLU padded to four digits (7 becomes "0007"), then the cut barcode; the price
        // follows as cents with at least six digits.
        for (const QStringView piece : {QStringView(u"1P"), Digits(plu, 4).view(), QStringView(u"A"), code})
            out.write(piece);
        writeCents(goods.salePrice, 6, out);
        out.write(u"000000000803000000000000000010000002010610071220131830192440##");
        out.write(goods.name);
        return;
    case PluLayout::CodeFirst: {
        const QString price = goods.salePrice.toPlainString();
        for (const QStringView piece : {code, QStringView(u","), code, QStringView(u",0,"), QStringView(price), QStringView(u",0,0,0,0,0,0,0,0,0,"),
                                        goods.name, QStringView(u",")})
            out.write(piece);
        return;
    }
    case PluLayout::CodeAndName: {
        const QString price = goods.salePrice.toPlainString();
        for (const QStringView piece : {code, QStringView(u","), code, QStringView(u","), goods.name, QStringView(u","), QStringView(price),
                                        QStringView(u",0,0,0,0,0,22,0,0,0,0,0,????????")})
            out.write(piece);
        return;
    }
    case PluLayout::UserDefined:
        return;
    }
}

// The same line a file would get, collected through TextLine.
QString pluLine(PluLayout layout, int plu, int codeLength, const PluGoods &goods)
{
    TextLine line;
    writePluLine(layout, plu, codeLength, goods, line);
    return line.text;
}

std::optional<QChar> pluSeparator(PluLayout layout)
{
    // PackedRecord has no separator between fields, and UserDefined's separators are the user's
    // own, one per field, so both give nothing.
    switch (layout) {
    case PluLayout::TabFields: return QChar(u'\t');
    case PluLayout::BarcodeFirst:
    case PluLayout::CodeFirst:
    case PluLayout::CodeAndName: return QChar(u',');
    case PluLayout::PackedRecord:
    case PluLayout::UserDefined: break;
    }
    return std::nullopt;
}

// A null QVariant gives an empty string, and Money is written in its plain form rather than
// through QVariant::toString.
QString pluText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toPlainString();
    return value.toString();
}

QString UserPluLayout::fieldNameOfTitle(const QString &title)
{
    // A title missing from this map, such as 固定格式, gives an empty name, which line() writes as the
    // field's fixed text.
    static const QHash<QString, QString> names{
        {QStringLiteral("PLU编号"), PluField},           {QStringLiteral("条码"), QStringLiteral("G_BarCode")},
        {QStringLiteral("货品名称"), QStringLiteral("G_Name")}, {QStringLiteral("单价"), SalePriceField},
        {QStringLiteral("产地"), QStringLiteral("G_PArea")},   {QStringLiteral("保质期"), QStringLiteral("UseDateNum")},
        {QStringLiteral("货品全名"), QStringLiteral("G_FullName")}};
    return names.value(title);
}

QStringList UserPluLayout::missingColumns(const QStringList &columns) const
{
    QStringList missing;
    for (const UserPluField &f : fields) {
        // Unselected fields, fixed texts and the PLU number need no column. Names are compared
        // without case, and each missing name is listed once, in field order.
        if (!f.selected || f.fieldName.isEmpty() || f.fieldName.compare(PluField, Qt::CaseInsensitive) == 0)
            continue;
        const bool present = std::any_of(columns.begin(), columns.end(),
                                         [&f](const QString &c) { return c.compare(f.fieldName, Qt::CaseInsensitive) == 0; });
        if (!present && !missing.contains(f.fieldName))
            missing << f.fieldName;
    }
    return missing;
}

// Example: a G_Name field with pad "*", length 5 and separator "," writes "ab***," for the name
// "ab", while a price of 2.5 with pad " " and length 7 becomes "   2.50", padded in front.
QString UserPluLayout::line(int plu, const std::function<QVariant(const QString &column)> &valueOf) const
{
    QString line;
    for (const UserPluField &f : fields) {
        if (!f.selected)
            continue;
        if (f.fieldName.isEmpty()) {
            // A field with no column is literal text, written as given with no padding.
            line += f.fixedValue;
        } else if (f.fieldName.compare(PluField, Qt::CaseInsensitive) == 0) {
            line += maskedPlu(plu, f.pad, f.length);
        } else if (f.fieldName.compare(SalePriceField, Qt::CaseInsensitive) == 0) {
            // Two decimals always ("#0.00"), right-aligned.
            const QString price = Money::fromVariant(valueOf(f.fieldName)).value_or(Money()).toString(2);
            line += padded(price, f.pad, f.length, true);
        } else {
            line += padded(pluText(valueOf(f.fieldName)), f.pad, f.length, false);
        }
        // Every selected field is followed by its own separator, the last field included.
        line += f.separator;
    }
    return line;
}

} // namespace pk
