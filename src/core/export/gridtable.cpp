/*
 * Copies the chosen columns of an item model into a GridTable: captions, widths, footers and right
 * alignment for each column. Then, for each row, it copies the displayed texts, adding a number
 * where the edit value is numeric and the displayed text reads as one.
 */
#include "gridtable.h"

#include "../datasetmodel.h"
#include "../money.h"

#include <QAbstractItemModel>

namespace pk::exporting {

namespace {

// Money counts as a number alongside the built-in integer and floating types; other types, strings
// included, do not.
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return value.metaType() == QMetaType::fromType<Money>();
    }
}

// The number a displayed text stands for ("￥1,234.50" -> 1234.5), or nothing when the
// text shows something else (a mask, a word).
std::optional<double> displayedNumber(const QString &text)
{
    // Digits, points and minus signs are kept, while grouping commas, currency signs and spaces
    // are dropped, so "1 234" gives 1234. Any other character, as in "12kg" or "***", gives no
    // number, and so does an empty text.
    QString digits;
    for (QChar c : text) {
        if (c.isDigit() || c == u'.' || c == u'-')
            digits += c;
        else if (c != u',' && c != u'￥' && c != u'¥' && c != u'$' && !c.isSpace())
            return std::nullopt;
    }
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok && !digits.isEmpty() ? std::optional(value) : std::nullopt;
}

} // namespace

GridTable tableFromModel(const QAbstractItemModel &model, const QList<int> &columns, const QList<int> &widths)
{
    GridTable table;
    bool anyFooter = false;
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns.at(i);
        table.captions << model.headerData(c, Qt::Horizontal).toString();
        table.widths << widths.value(i, 80);
        const QString footer = model.headerData(c, Qt::Horizontal, DatasetModel::FooterRole).toString();
        table.footers << footer;
        anyFooter = anyFooter || !footer.isEmpty();
        // Alignment is taken from row 0 for the whole column. With no rows the index is invalid,
        // its data is empty, and the column counts as left aligned.
        const int alignment = model.index(0, c).data(Qt::TextAlignmentRole).toInt();
        table.rightAligned << ((alignment & Qt::AlignRight) != 0);
    }
    // When no column has a footer, the list is left empty rather than filled with empty texts.
    if (!anyFooter)
        table.footers.clear();
    const int rows = model.rowCount();
    table.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QList<GridCell> cells;
        cells.reserve(columns.size());
        for (int c : columns) {
            const QModelIndex index = model.index(r, c);
            GridCell cell{index.data(Qt::DisplayRole).toString(), std::nullopt};
            // The number comes from the displayed text, not the edit value, so a column whose text
            // is masked or shows words gets no number.
            if (isNumber(index.data(Qt::EditRole)))
                cell.number = displayedNumber(cell.text);
            cells << cell;
        }
        table.rows << cells;
    }
    return table;
}

} // namespace pk::exporting
