#pragma once

#include "../money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace pk {

// The line layouts of PLU files, numbered as the export's file dialog offers them. Each
// goods row gives one line; PLU numbers count the rows from 1.
enum class PluLayout {
    TabFields = 1,      // 19 tab-separated fields: PLU, name, code twice, price in cents ...
    BarcodeFirst = 2,   // barcode, name, price, barcode, separated by commas
    PackedRecord = 3,   // "1P", PLU, "A", code and price in cents, then the name, unseparated
    CodeFirst = 4,      // code twice, price and name, separated by commas
    CodeAndName = 5,    // code twice, name and price, separated by commas
    UserDefined = 6,    // the user's own layout (UserPluLayout); built in, an empty line
};

// The layout of a file dialog's filter (1 to 6); nothing for any other number.
std::optional<PluLayout> pluLayoutOfFilter(int filterIndex);
// The dialog filter: "顶尖|*.txp|寺冈|*.txt|大华|*.txt|托利多|*.txt|太航|*.txt|自定义|*.*".
extern const QString PluFileFilter;
// The filter the stored scale type suggests (1 for a type without a built-in layout).
int pluFilterOfScaleType(const QString &scaleType);
// A file name without "." gets ".txp" for the tab-separated layout and ".txt" otherwise;
// only the file's own name counts, not the folders above it.
QString withPluExtension(const QString &path, PluLayout layout);

// What a built-in layout takes of a goods item; the texts are views of the caller's.
struct PluGoods
{
    QStringView barcode;
    QStringView name;
    Money salePrice;
};

// Receives the text of a line piece by piece (a line's text, or a file's bytes).
class PluLineWriter
{
public:
    virtual ~PluLineWriter() = default;
    virtual void write(QStringView piece) = 0;
};

// One line of a built-in layout, without its line end. The PLU code is the first
// `codeLength` characters of the barcode; prices in cents are computed exactly.
void writePluLine(PluLayout layout, int plu, int codeLength, const PluGoods &goods, PluLineWriter &out);
QString pluLine(PluLayout layout, int plu, int codeLength, const PluGoods &goods);
// The character that separates fields in a built-in layout (tab or comma); none for the
// layouts that have no separator between the goods texts.
std::optional<QChar> pluSeparator(PluLayout layout);

// One field of the user's layout (a row of table GS of the format database).
struct UserPluField
{
    bool selected = false; // isSel: the field is written
    QString fieldName{};   // FieldName: "PLU", a goods column, or empty for the fixed text
    int length = 0;        // FLen: pad to at least this many characters; 0 for none
    QString pad{};         // KV: the pad text
    QString separator{};   // FV: written after the field
    QString fixedValue{};  // DefaultValue: the text of a fixed field
};

// The user's own layout: the selected fields in table order, each followed by its
// separator (the last one too).
struct UserPluLayout
{
    QString title; // the format's name (table INF)
    QList<UserPluField> fields;

    // The goods columns the selected fields name that `columns` lacks (compared without case).
    QStringList missingColumns(const QStringList &columns) const;
    // The line of goods row number `plu`; `valueOf` gives a goods column's value.
    QString line(int plu, const std::function<QVariant(const QString &column)> &valueOf) const;

    // The choices of the field's caption ("PLU编号", "固定格式", "条码" ...) in the order shown.
    static const QStringList FieldTitles;
    // The field name a caption stands for ("条码" -> "G_BarCode", "固定格式" -> empty).
    static QString fieldNameOfTitle(const QString &title);
    static const QString PluField; // "PLU"
};

// A goods value as the layouts write it: amounts in their shortest exact form ("12.5"),
// an empty value as empty text.
QString pluText(const QVariant &value);

} // namespace pk
