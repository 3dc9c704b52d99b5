/*
 * Benchmarks the spreadsheet goods import on a scratch database of its own, so the bench data is
 * never touched. setUpGoodsImport must run first: it fills g_run with the scratch database, one
 * goods type and ten stores, and writes the workbook into a temporary folder; tearDownGoodsImport
 * releases all of it. The timings read the workbook, check it against the database and write it
 * through SpreadsheetImport. Between iterations removeImported empties the written tables, so each
 * write starts from the same state.
 */
#include "importbench.h"

#include "core/codes.h"
#include "core/export/gridexport.h"
#include "core/transaction.h"
#include "services/import/spreadsheetimport.h"
#include "support/testdatabase.h"

#include <QTemporaryDir>

#include <memory>

namespace pk::bench {

namespace {

// State shared by the import benchmarks between set-up and tear-down. The temporary folder holding
// the workbook is removed with the object.
struct ImportRun
{
    std::unique_ptr<test::ScratchDatabase> database;
    QTemporaryDir folder;
    QString workbook;
    int goods = 0;
};
std::unique_ptr<ImportRun> g_run;

void writeWorkbook(const QString &path, int goods)
{
    exporting::GridTable table;
    table.captions = {QStringLiteral("货品名称"), QStringLiteral("条码"), QStringLiteral("单位"), QStringLiteral("规格"),
                      QStringLiteral("货品类型"), QStringLiteral("成本价"), QStringLiteral("零售价")};
    table.widths = {160, 110, 40, 60, 80, 70, 70};
    table.rows.reserve(goods);
    for (int n = 1; n <= goods; ++n) {
        const QString body = QStringLiteral("692%1").arg(n, 9, 10, QLatin1Char('0'));
        const double cost = 1.0 + (n % 500) / 100.0;
        table.rows << QList<exporting::GridCell>{{QStringLiteral("导入货品%1").arg(n, 6, 10, QLatin1Char('0')), {}},
                                                 {body + QString::number(*ean13CheckDigit(body)), {}},
                                                 {QStringLiteral("个"), {}},
                                                 {QStringLiteral("%1g").arg(100 + n % 7 * 50), {}},
                                                 {QStringLiteral("饮料"), {}},
                                                 {QString::number(cost, 'f', 2), cost},
                                                 {QString::number(cost * 1.3, 'f', 2), cost * 1.3}};
    }
    exporting::writeXlsx(table, path, QStringLiteral("货品"));
}

importing::ImportCheck readAndCheck()
{
    const importing::SheetRows sheet = importing::readSheet(g_run->workbook);
    // The column mapping is guessed from the first sheet row, the captions written above.
    const importing::Mapping mapping = importing::guessMapping(importing::ImportKind::Goods, sheet.rows.value(0));
    return importing::SpreadsheetImport(g_run->database->db(), importing::ImportKind::Goods).check(sheet, mapping);
}

// Empties every table the write fills, stock rows before goods, including Dit_AutoID. This deletes
// every row because the scratch database holds nothing else in these tables.
void removeImported()
{
    Database &db = g_run->database->db();
    Transaction transaction(db);
    for (const char *table : {"S_StoreGoodsSum", "S_InitStoreGoodsSum", "B_GoodsCodeBar", "B_Goods", "Dit_AutoID"})
        db.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    transaction.commit();
}

// A write is timed only when every row passed the check; otherwise the figure would time a smaller
// import.
void write(benchmark::State &state, const importing::ImportCheck &checked)
{
    if (checked.accepted.size() != g_run->goods) {
        state.SkipWithError("rows refused");
        return;
    }
    importing::SpreadsheetImport(g_run->database->db(), importing::ImportKind::Goods).write(checked);
}

} // namespace

void setUpGoodsImport(const Database &runDatabase, int goodsCount)
{
    g_run = std::make_unique<ImportRun>();
    g_run->goods = goodsCount;
    // SQLite gets a scratch file of its own; other engines pass the run's URL so the scratch
    // database is made on the same server.
    const bool sqlite = runDatabase.engine() == Engine::SQLite;
    g_run->database = std::make_unique<test::ScratchDatabase>(test::ScratchDatabase::Content::CurrentSchema, runDatabase.engine(),
                                                              sqlite ? std::nullopt : std::optional(runDatabase.url()));
    Database &db = g_run->database->db();
    // The single type is named "饮料", the value in the workbook's type column, so every row can
    // match it.
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '饮料', 1, '10')"));
    for (int s = 1; s <= 10; ++s)
        db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES (?, ?)"),
                   {QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0')), QStringLiteral("门店%1").arg(s)});
    g_run->workbook = g_run->folder.filePath(QStringLiteral("goods.xlsx"));
    writeWorkbook(g_run->workbook, goodsCount);
}

void goodsImportReadCheck(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readAndCheck());
}

void goodsImportWrite(benchmark::State &state)
{
    for (auto _ : state) {
        // Reading and checking happen outside the timing, so this figure is the write alone;
        // clean-up is paused as well.
        state.PauseTiming();
        const importing::ImportCheck checked = readAndCheck();
        state.ResumeTiming();
        write(state, checked);
        state.PauseTiming();
        removeImported();
        state.ResumeTiming();
    }
}

void goodsImportTotal(benchmark::State &state)
{
    for (auto _ : state) {
        write(state, readAndCheck());
        state.PauseTiming();
        removeImported();
        state.ResumeTiming();
    }
}

void tearDownGoodsImport()
{
    g_run.reset();
}

} // namespace pk::bench
