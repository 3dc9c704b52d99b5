#pragma once

#include "core/database.h"

#include <benchmark/benchmark.h>

namespace pk::bench {

// Importing goods from an .xlsx workbook into a database of its own (on the engine of the
// run) with ten stores: the workbook is written once, outside the timings. The three timings
// are the reading and checking alone, the writing alone (goods, code marks, base-unit rows and
// a stock row per store in both stock tables), and the whole import.
void setUpGoodsImport(const Database &runDatabase, int goodsCount);
void goodsImportReadCheck(benchmark::State &state);
void goodsImportWrite(benchmark::State &state);
void goodsImportTotal(benchmark::State &state);
void tearDownGoodsImport();

} // namespace pk::bench
