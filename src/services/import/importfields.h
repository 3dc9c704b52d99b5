#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pk::importing {

// What a spreadsheet can bring in.
enum class ImportKind { Goods, OpeningStock, Clients, Vendors, Members };

// A field of an import: the column it fills and the titles a sheet may give it (the
// first is the one the dialog shows). Matching ignores case and surrounding spaces; the
// column name itself matches too.
struct ImportField
{
    QString column;
    QStringList captions;
    bool required = false;
};

QString kindKey(ImportKind kind);        // "goods", "stock", "clients", "vendors", "members"
QString kindCaption(ImportKind kind);    // "货品", "期初库存" ...
std::optional<ImportKind> kindFromKey(const QString &key);
const QList<ImportField> &fieldsOf(ImportKind kind);

// For every field of the kind, the sheet column it is read from, -1 for none.
using Mapping = QList<int>;

// Each field to the first column whose title is one of its captions or its column name.
Mapping guessMapping(ImportKind kind, const QStringList &titles);
// A mapping to remember: field=title pairs, so that it still fits a sheet whose columns
// come in another order.
QString mappingText(ImportKind kind, const Mapping &mapping, const QStringList &titles);
// A remembered mapping applied to a sheet's titles; fields it does not name, or whose
// title the sheet lacks, are guessed.
Mapping mappingFromText(ImportKind kind, const QString &text, const QStringList &titles);
// Why the mapping cannot be used (a required field without a column); empty when it can.
QString mappingRefusal(ImportKind kind, const Mapping &mapping);

} // namespace pk::importing
