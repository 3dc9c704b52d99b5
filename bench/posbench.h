#pragma once

#include "core/database.h"

namespace pk::bench {

// The tills' receipts of a month in a chain: lines spread evenly over the days, the stores
// (one till each) and the payment ways, a tenth of them receipts with a discount, a tenth of
// the goods kept by shelf life with two stock-in batches each.
struct PosDataSize
{
    int lines = 1000000;
    int linesPerReceipt = 5;
    int days = 30;
    int stores = 50;
    int ways = 5;
};

// Adds the receipts to a database that ensureBenchData filled (its goods and stores), unless
// it holds exactly these already. Deterministic.
void ensurePosBenchData(Database &db, const PosDataSize &size);

// Opens every receipt again and removes what an end of day wrote, so that the next run does
// the same work.
void reopenReceipts(Database &db);

// The end of day as the statements of its description run it: per group of day, store and
// payment way, the voucher, the account, the lines, each shelf-life goods item's batches one
// by one, and the receipts closed, in one transaction. With the index on open receipts by day
// each group reads only its own day, so the comparison is with a competent per-group program.
void endOfDayPerGroup(Database &db, int amountDecimals);

} // namespace pk::bench
