#pragma once

#include "datasetmodel.h"

#include <QSet>
#include <QString>

namespace pk {

class Database;

// The column layouts of the grids, kept in Dit_Grid under a list name and shared by all
// users: caption, width, order, visibility and money formats of each column.
namespace columnlayout {

// One column of a grid after its layout is applied, in display order; `position` is where
// the layout puts it (or -1 to leave it where the data has it).
struct AppliedColumn
{
    GridColumn column;
    int position = -1;
};

// The layout applied to the grid's columns: every column is hidden unless a row with
// isShow1 = 1 shows it; captions, widths (only above 5 pixels), positions and formats
// come from the rows; `maskedFields` show "*******" (cost prices a user may not see).
QList<AppliedColumn> apply(Database &db, const QString &listName, const QList<GridColumn> &columns, const QString &ditFormat,
                           const QSet<QString> &maskedFields = {});

// Stores each column's width and position (in display order) in its layout row.
void save(Database &db, const QString &listName, const QList<std::pair<QString, int>> &fieldsAndWidthsInDisplayOrder);

inline const QString Mask = QStringLiteral("*******");

} // namespace columnlayout
} // namespace pk
