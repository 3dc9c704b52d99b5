#pragma once

#include "datasetmodel.h"

#include <QSet>
#include <QString>

namespace pk {

class Database;

// The column layouts of the grids, kept in Dit_Grid under a list name and shared by all
// users: caption, width, order, visibility and money formats of each column.
namespace columnlayout {

// One column of a grid after its layout is applied; `position` is the place the layout
// gives it (GridOrder, from 1), or -1 when it has none.
struct AppliedColumn
{
    GridColumn column;
    int position = -1;
};

// The layout applied to the grid's columns: every column is hidden unless a row with
// isShow1 = 1 shows it; captions, widths (only above 5 pixels), positions and formats
// come from the rows, and so do the footers (isSum: the column's total, isCount: the number
// of rows); `maskedFields` show "*******" (cost prices a user may not see) and no total.
QList<AppliedColumn> apply(Database &db, const QString &listName, const QList<GridColumn> &columns, const QString &ditFormat,
                           const QSet<QString> &maskedFields = {});

// Stores each column's width and place (in display order, counting from 1) in its layout row.
void save(Database &db, const QString &listName, const QList<std::pair<QString, int>> &fieldsAndWidthsInDisplayOrder);

// A column the find bar offers (the rows of the list with QueryList1 = 1 and ShowOrder1 > 0,
// DataType 5 excluded, in ShowOrder1 order).
struct FindColumn
{
    QString fileName; // with the table alias the list's statement uses, e.g. "C.C_Name"
    QString title;
    QString foreignTable;
    int dataType = 0;
};
QList<FindColumn> findColumns(Database &db, const QString &listName);

// The value list of a DataType 4 column: code and caption, from the first two columns the
// foreign table's own layout marks ForeignShow. Empty when it marks fewer than two.
QList<std::pair<QString, QString>> foreignValues(Database &db, const QString &foreignTable);

inline const QString Mask = QStringLiteral("*******");

} // namespace columnlayout
} // namespace pk
