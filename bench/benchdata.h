#pragma once

#include "core/database.h"

namespace pk::bench {

struct DataSize
{
    int goods = 100000;
    int goodsTypes = 200;
    int stores = 50;
    int vendors = 100;
    int clients = 100000;
};

// Fills a migrated database with generated master data of the given size (goods with
// Chinese names, barcodes and prices in a two-level type tree, stores with a stock row
// for every store and goods pair, vendors, clients), unless it already holds exactly
// that data. Deterministic: the same size always gives the same rows.
void ensureBenchData(Database &db, const DataSize &size);

// The goods list statement as the goods browser runs it.
QString goodsListStatement();

} // namespace pk::bench
