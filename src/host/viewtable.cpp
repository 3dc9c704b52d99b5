/*
 * Builds an exporting::GridTable from a view by choosing model columns and widths. A QTableView
 * gives its unhidden columns in on-screen order with their current widths; any other view gives
 * every model column in model order, each 80 wide.
 */
#include "viewtable.h"

#include <QHeaderView>
#include <QTableView>

namespace pk {

exporting::GridTable tableFromView(const QAbstractItemView &view)
{
    QList<int> columns;
    QList<int> widths;
    const QAbstractItemModel &model = *view.model();
    if (const auto *table = qobject_cast<const QTableView *>(&view)) {
        const QHeaderView *header = table->horizontalHeader();
        // Walking visual positions and mapping each to its logical index keeps dragged columns in
        // their dragged order.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!table->isColumnHidden(logical)) {
                columns << logical;
                widths << table->columnWidth(logical);
            }
        }
    } else {
        for (int c = 0; c < model.columnCount(); ++c) {
            columns << c;
            widths << 80;
        }
    }
    return exporting::tableFromModel(model, columns, widths);
}

} // namespace pk
