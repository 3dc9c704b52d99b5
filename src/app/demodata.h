#pragma once

namespace pk {
class Database;
}

// Fills a new database with the sample data of a small chain of convenience stores:
// stores, accounts and payment ways, dictionaries, areas, employees, goods types and
// goods with barcodes, prices and stock, clients and vendors.
void fillDemoData(pk::Database &db);
