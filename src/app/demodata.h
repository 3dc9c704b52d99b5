#pragma once

namespace pk {
class Database;
}

#include <QString>

// Fills a new database with the sample data of a small chain of convenience stores:
// stores, accounts and payment ways, dictionaries, areas, employees, goods types and
// goods with barcodes, packing units, prices, stock and purchases, an assembled gift box,
// clients and vendors, cashiers, tills and shifts with the open receipts of the last three
// days (up to today), fixed assets with their depreciation. With a picture folder, some goods get pictures drawn into it.
void fillDemoData(pk::Database &db, const QString &pictureFolder = QString());
