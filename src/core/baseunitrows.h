#pragma once

#include <QStringList>

namespace pk {

class Database;

// Every goods item has one barcode row of its own (B_GoodsCodeBar with isBase = 1): its
// barcode, unit, specification and prices at rate 1, which documents and receipts refer
// to by its C_ID like any packing unit.
namespace baseunitrows {

// The columns the row takes from its goods item (besides G_ID, isBase and Rate).
const QStringList &copiedColumns();

// Gives every goods item without one its row, from the item, in one statement.
void addMissing(Database &db);

} // namespace baseunitrows
} // namespace pk
