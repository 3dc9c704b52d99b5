// Performance figures of the module, each measured against the bare engine doing the
// same work in the same run. Usage:
//   pkbench [--db URL] [--smoke] [Google Benchmark flags]
// Without --db a SQLite file under build/bench/ is generated on first use. --smoke runs
// everything once on a small data set (used by the test suite to keep pkbench working).

#include "benchdata.h"
#include "importbench.h"
#include "posbench.h"

#include "core/codes.h"
#include "core/database.h"
#include "core/dataset.h"
#include "core/scales/plufile.h"
#include "core/transaction.h"
#include "dictionaries/Ubasetreecapitaltype.h"
#include "framework/findbar.h"
#include "goods/Ubaselistgoods.h"
#include "partners/Ubaselistclient.h"
#include "scales/Ubaselinkdzc.h"
#include "services/assets/assetdepreciation.h"
#include "services/dictionaries/storebook.h"
#include "services/goods/goodsbook.h"
#include "services/goods/goodsprices.h"
#include "services/pos/posendday.h"
#include "services/members/memberbook.h"
#include "services/stock/shelflifebatches.h"
#include "services/members/recharges.h"
#include "services/stock/stockrows.h"
#include "stock/Ubaseinitstore.h"
#include "stock/Ubasestoresum.h"
#include "stock/Ufrmstorecheckprint.h"
#include "stock/groupingtree.h"
#include "stock/openingstockmodel.h"
#include "stock/stocksummarymodel.h"
#include "host/hostservices.h"
#include "support/testhost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace pk;

namespace {

// The one connection every benchmark uses; opened in main and reset only after the summary.
std::unique_ptr<Database> g_db;
// Set by --smoke: smaller data, one iteration and one repetition per benchmark.
bool g_smoke = false;

// ---- goods list: bare query vs cached result set ---------------------------------

// The baseline of the list figures: the engine runs the statement and every value is read.
void readEveryValue(benchmark::State &state, const QString &statement)
{
    // Each iteration runs the statement afresh. The rows counter is overwritten each time, so it
    // reports the last iteration's count.
    for (auto _ : state) {
        QSqlQuery query = g_db->exec(statement);
        const int columns = query.record().count();
        qint64 rows = 0;
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(query.value(c));
            ++rows;
        }
        state.counters["rows"] = double(rows);
    }
}

void goodsListBareQuery(benchmark::State &state)
{
    readEveryValue(state, bench::goodsListStatement());
}

// The measured side of the goods-list figure: the Dataset reads and holds the whole result before
// rowCount answers.
void goodsListDataset(benchmark::State &state)
{
    for (auto _ : state) {
        Dataset goods(*g_db);
        goods.open(bench::goodsListStatement());
        state.counters["rows"] = goods.rowCount();
        benchmark::DoNotOptimize(goods.rowCount());
    }
}

// ---- client filter over loaded rows ----------------------------------------------

// Result sets shared by several benchmarks; released before the connection closes.
std::unique_ptr<Dataset> g_goodsList;
// Opened with B_Goods as update table, so the write benchmarks can post changes through it.
std::unique_ptr<Dataset> g_goodsTable;

// Opened once on first use and kept, so the filter benchmark times filtering alone and not the
// load.
Dataset &loadedGoodsList()
{
    if (!g_goodsList) {
        g_goodsList = std::make_unique<Dataset>(*g_db);
        g_goodsList->open(bench::goodsListStatement());
    }
    return *g_goodsList;
}

void pinyinFilter(benchmark::State &state)
{
    Dataset &goods = loadedGoodsList();
    // Matches goods whose pinyin initials contain "x".
    const RowFilter filter = RowFilter::single({QStringLiteral("G_PinYin"), FilterTerm::Match::Contains, QStringLiteral("x")});
    for (auto _ : state) {
        // The same filter is set again each iteration, over the rows already loaded.
        goods.setFilter(filter);
        benchmark::DoNotOptimize(goods.rowCount());
    }
    state.counters["matches"] = goods.rowCount();
    // Leaves the shared list unfiltered for any later user.
    goods.clearFilter();
}

// ---- writing changed rows: cached result set vs direct prepared updates ----------

constexpr int ChangedRows = 10000;

// Ordered by Aut_ID, so row r is the same goods item after a requery and the first ChangedRows
// rows are the same ones both write benchmarks change.
Dataset &goodsTable()
{
    if (!g_goodsTable) {
        g_goodsTable = std::make_unique<Dataset>(*g_db);
        g_goodsTable->setUpdateTable(QStringLiteral("B_Goods"));
        g_goodsTable->open(QStringLiteral("SELECT * FROM B_Goods ORDER BY Aut_ID"));
    }
    return *g_goodsTable;
}

// Every run writes new prices, so that no update is a no-op.
int g_priceRound = 0;

// Price units 10000 + iteration × 100 + row % 97. Iteration -3 and row 5 give 9705. writeDirect
// passes negative iterations and writeDataset positive ones from the same growing counter, so no
// run writes the values a previous run left.
QVariant nextPrice(int iteration, int row)
{
    return QVariant::fromValue(Money::fromUnits(10000 + iteration * 100 + row % 97));
}

// The ids are read from the cached table before the timing; each iteration then prepares one
// UPDATE and runs it once per id in one transaction.
void writeDirect(benchmark::State &state)
{
    Dataset &goods = goodsTable();
    const int rows = std::min(ChangedRows, goods.rowCount());
    const int idField = goods.fieldIndex(u"Aut_ID");
    QList<QVariant> ids;
    for (int r = 0; r < rows; ++r)
        ids << goods.valueAt(r, idField);
    for (auto _ : state) {
        // The minus sign keeps these values apart from writeDataset's.
        const int iteration = -++g_priceRound;
        Transaction transaction(*g_db);
        // Identifiers are quoted, and quoted names must match the stored case exactly on
        // PostgreSQL, so the lower-case forms are used there.
        QSqlQuery update = g_db->prepare(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE \"%3\" = ?")
                                             .arg(g_db->engine() == Engine::PostgreSQL ? QStringLiteral("b_goods") : QStringLiteral("B_Goods"),
                                                  g_db->engine() == Engine::PostgreSQL ? QStringLiteral("g_saleprice") : QStringLiteral("G_SalePrice"),
                                                  g_db->engine() == Engine::PostgreSQL ? QStringLiteral("aut_id") : QStringLiteral("Aut_ID")));
        for (int r = 0; r < rows; ++r) {
            g_db->run(update, {nextPrice(iteration, r), ids.at(r)});
            // Each id must match exactly one row; any other count marks the run as failed.
            if (update.numRowsAffected() != 1)
                state.SkipWithError("update missed its row");
        }
        transaction.commit();
    }
    state.counters["rows"] = rows;
}

void writeDataset(benchmark::State &state)
{
    Dataset &goods = goodsTable();
    // The direct writes changed these rows behind the cache's back: read them again.
    goods.requery();
    // After the requery the same rows are changed, up to ChangedRows.
    const int rows = std::min(ChangedRows, goods.rowCount());
    for (auto _ : state) {
        // Setting values and posting them into the cache is paused; only applyUpdates, which
        // writes the posted changes, is timed.
        state.PauseTiming();
        const int iteration = ++g_priceRound;
        for (int r = 0; r < rows; ++r) {
            goods.setCurrentRow(r);
            goods.setValue(u"G_SalePrice", nextPrice(iteration, r));
            goods.post();
        }
        state.ResumeTiming();
        goods.applyUpdates();
    }
    state.counters["rows"] = rows;
}

// ---- a new store: the store dictionary's save vs the bare inserts ---------------------

int g_storeRound = 0;

// Codes Z001, Z002, … from a counter both store benchmarks share, so no two iterations use the
// same code; past 999 the code grows a digit.
QString nextStoreCode()
{
    return QStringLiteral("Z%1").arg(++g_storeRound, 3, 10, QLatin1Char('0'));
}

// Undoes a new store in one transaction: its stock rows, the store row and any Dit_AutoID row
// carrying its code.
void removeStore(const QString &code)
{
    Transaction transaction(*g_db);
    StockRows(*g_db).removeStore(code);
    g_db->execute(QStringLiteral("DELETE FROM B_Store WHERE StoreID = ?"), {code});
    g_db->execute(QStringLiteral("DELETE FROM Dit_AutoID WHERE Code = ?"), {code});
    transaction.commit();
}

// The least a new store needs: its row and one zero stock row per goods item in both stock tables,
// 100,000 each at the default size.
void newStoreBare(benchmark::State &state)
{
    for (auto _ : state) {
        const QString code = nextStoreCode();
        Transaction transaction(*g_db);
        g_db->execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES (?, ?)"), {code, QStringLiteral("新仓库")});
        g_db->execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID, S_Sum, Price) SELECT ?, G_ID, 0, G_Price FROM B_Goods ORDER BY G_ID"), {code});
        g_db->execute(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum, Price) SELECT ?, G_ID, 0, G_Price FROM B_Goods ORDER BY G_ID"),
                      {code});
        // Timing stops after the commit, and the removal is paused so it never counts.
        transaction.commit();
        state.PauseTiming();
        removeStore(code);
        state.ResumeTiming();
    }
}

// TestHost is set up for the service. The store list is reopened each iteration, outside the
// timing, so the appended store is the only pending change when save runs.
void newStoreSave(benchmark::State &state)
{
    test::TestHost host(*g_db);
    Dataset stores(*g_db);
    stores.setUpdateTable(QStringLiteral("B_Store"));
    for (auto _ : state) {
        state.PauseTiming();
        stores.open(QStringLiteral("SELECT * FROM B_Store"));
        const QString code = nextStoreCode();
        stores.append();
        stores.setValue(u"StoreID", code);
        stores.setValue(u"S_Name", QStringLiteral("新仓库"));
        state.ResumeTiming();
        StoreBook(*g_db).save(stores);
        state.PauseTiming();
        removeStore(code);
        state.ResumeTiming();
    }
}

// ---- a new goods item: the goods record's save vs the bare inserts ----------------------

int g_goodsRound = 0;

// Nine-character codes "99" plus seven digits, "990000001" first, from a counter both goods
// benchmarks share.
QString nextGoodsCode()
{
    return QStringLiteral("99%1").arg(++g_goodsRound, 7, 10, QLatin1Char('0'));
}

// The smallest type code; in the generated tree that is the first top-level type, "0001".
QString benchGoodsType()
{
    return g_db->scalar(QStringLiteral("SELECT MIN(TypeID) FROM B_GoodsType")).toString();
}

// Undoes a new goods item in one transaction: stock rows, barcode rows, the goods row and its
// Dit_AutoID row.
void removeGoods(const QString &code)
{
    Transaction transaction(*g_db);
    StockRows(*g_db).removeGoods(code);
    g_db->execute(QStringLiteral("DELETE FROM B_GoodsCodeBar WHERE G_ID = ?"), {code});
    g_db->execute(QStringLiteral("DELETE FROM B_Goods WHERE G_ID = ?"), {code});
    g_db->execute(QStringLiteral("DELETE FROM Dit_AutoID WHERE Code = ?"), {code});
    transaction.commit();
}

// What a new goods item needs at least: the goods row, its base-unit barcode row, a zero stock row
// per store in both stock tables and the Dit_AutoID entry.
void newGoodsBare(benchmark::State &state)
{
    const QString type = benchGoodsType();
    const QVariant cost = QVariant::fromValue(Money::fromUnits(25000));
    for (auto _ : state) {
        const QString code = nextGoodsCode();
        Transaction transaction(*g_db);
        g_db->execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price, G_SalePrice) VALUES (?, ?, ?, ?, ?, ?)"),
                      {code, QStringLiteral("新品"), QStringLiteral("瓶"), type, cost, cost});
        g_db->execute(QStringLiteral("INSERT INTO B_GoodsCodeBar (G_ID, isBase, Rate, G_Unit, G_Price, G_SalePrice) VALUES (?, 1, 1, ?, ?, ?)"),
                      {code, QStringLiteral("瓶"), cost, cost});
        g_db->execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID, S_Sum, Price) SELECT StoreID, ?, 0, ? FROM B_Store"), {code, cost});
        g_db->execute(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum, Price) SELECT StoreID, ?, 0, ? FROM B_Store"),
                      {code, cost});
        g_db->execute(QStringLiteral("INSERT INTO Dit_AutoID (TableName, ColumnName, Code) VALUES ('b_goods', 'g_id', ?)"), {code});
        transaction.commit();
        state.PauseTiming();
        removeGoods(code);
        state.ResumeTiming();
    }
}

void newGoodsSave(benchmark::State &state)
{
    const QString type = benchGoodsType();
    GoodsBook book(*g_db);
    Dataset goods(*g_db), barcodes(*g_db);
    goods.setUpdateTable(QStringLiteral("B_Goods"));
    barcodes.setUpdateTable(QStringLiteral("B_GoodsCodeBar"));
    for (auto _ : state) {
        state.PauseTiming();
        const QString code = nextGoodsCode();
        // A condition that is never true opens the goods columns with no rows, so the appended
        // item is the only row.
        goods.open(QStringLiteral("SELECT * FROM B_Goods WHERE 1 <> 1"));
        book.openBarcodes(barcodes, code);
        goods.append();
        goods.setValue(u"G_ID", code);
        goods.setValue(u"G_Name", QStringLiteral("新品"));
        goods.setValue(u"G_Unit", QStringLiteral("瓶"));
        goods.setValue(u"TypeID", type);
        goods.setValue(u"G_Price", QVariant::fromValue(Money::fromUnits(25000)));
        goods.setValue(u"G_SalePrice", QVariant::fromValue(Money::fromUnits(25000)));
        goods.post();
        state.ResumeTiming();
        // Only the save is timed; opening, filling and the clean-up after it are paused.
        book.save(goods, barcodes, nullptr, {});
        state.PauseTiming();
        removeGoods(code);
        state.ResumeTiming();
    }
}

// ---- category tree: bare query vs the tree editor's build ------------------------------

constexpr int TreeNodes = 5000;

// 5,000 asset classes over five levels (10, 30, 90, 270 and the rest at level five), kept
// between runs in the bench database.
void ensureTreeRows()
{
    // Rows are rebuilt whenever the count is not exactly TreeNodes, for example after a smoke run
    // or a partial earlier build.
    if (g_db->scalar(QStringLiteral("SELECT COUNT(*) FROM F_CapitalType")).toInt() == TreeNodes)
        return;
    Transaction transaction(*g_db);
    g_db->execute(QStringLiteral("DELETE FROM F_CapitalType"));
    QSqlQuery insert = g_db->prepare(QStringLiteral("INSERT INTO F_CapitalType (CapitalID, Name, LevelNum) VALUES (?, ?, ?)"));
    // Children per node at each level: 10, 10 × 3 = 30, 90, 270, then up to 19 under each of the
    // 270, stopped once 5,000 are written (4,600 at level five).
    const int fanout[] = {10, 3, 3, 3, 19};
    QStringList level{QString()};
    int written = 0;
    for (int depth = 0; depth < 5 && written < TreeNodes; ++depth) {
        QStringList next;
        for (const QString &parent : std::as_const(level)) {
            // written counts every node across all levels, so the last level stops part-way
            // through a parent once the total is reached.
            for (int i = 1; i <= fanout[depth] && written < TreeNodes; ++i, ++written) {
                // Codes add four digits per level: "0001", then "00010001", so ordering by
                // CapitalID lists each parent before its children.
                const QString code = parent + zeroPad(4, QString::number(i));
                g_db->run(insert, {code, QStringLiteral("类别%1").arg(code), depth + 1});
                next << code;
            }
        }
        level = next;
    }
    transaction.commit();
}

void treeBareQuery(benchmark::State &state)
{
    ensureTreeRows();
    for (auto _ : state) {
        // Reads columns 1 and 2 as strings for every row and checks that all 5,000 rows came back.
        QSqlQuery rows = g_db->exec(QStringLiteral("SELECT * FROM F_CapitalType ORDER BY CapitalID"));
        int n = 0;
        while (rows.next()) {
            benchmark::DoNotOptimize(rows.value(1).toString());
            benchmark::DoNotOptimize(rows.value(2).toString());
            ++n;
        }
        if (n != TreeNodes)
            state.SkipWithError("tree rows missing");
    }
}

// The frame's own build, reached through a subclass.
class BenchTree : public TFBaseTreeCapitalType
{
public:
    using TFBaseTree::buildTree;
};

// The same form is rebuilt each iteration. The iterator visits every item at every depth, so n
// counts all nodes, not just the top level.
void treeBuild(benchmark::State &state)
{
    ensureTreeRows();
    test::TestHost host(*g_db);
    BenchTree form;
    for (auto _ : state) {
        form.buildTree();
        int n = 0;
        for (QTreeWidgetItemIterator it(form.tree()); *it; ++it)
            ++n;
        if (n != TreeNodes)
            state.SkipWithError("tree nodes missing");
    }
}

// ---- client list: bare query vs the list window ------------------------------------------

// The statement the client list runs, as the list itself builds it.
const QString &clientListStatement()
{
    // Computed once on first call: a client list window is built under a TestHost and its
    // statement taken, then the window is destroyed.
    static const QString statement = [] {
        test::TestHost host(*g_db);
        TFBaseListClient list;
        return list.query()->statement();
    }();
    return statement;
}

void clientListBareQuery(benchmark::State &state)
{
    readEveryValue(state, clientListStatement());
}

// Opening the window: the statement, the column layout, the find bar and the type tree.
void clientListOpen(benchmark::State &state)
{
    // Each iteration constructs a new window, so its constructor's query, layout and tree are what
    // is timed.
    test::TestHost host(*g_db);
    for (auto _ : state) {
        auto list = std::make_unique<TFBaseListClient>();
        state.counters["rows"] = double(list->query()->rowCount());
        state.PauseTiming(); // closing the window is not part of opening it
        list.reset();
        state.ResumeTiming();
    }
}

void clientListFind(benchmark::State &state)
{
    test::TestHost host(*g_db);
    TFBaseListClient list;
    // All rights are given before searching.
    list.setRights(right::All);
    // Field "客户" and text "张伟" are set once; each iteration only clicks find.
    list.findChild<QComboBox *>(QStringLiteral("cb_FindField"))->setCurrentText(QStringLiteral("客户"));
    list.findChild<QLineEdit *>(QStringLiteral("ed_FindText"))->setText(QStringLiteral("张伟"));
    for (auto _ : state) {
        list.sbt_FindClick();
        state.counters["rows"] = double(list.query()->rowCount());
    }
}

void clientListTreeClick(benchmark::State &state)
{
    test::TestHost host(*g_db);
    TFBaseListClient list;
    // "批发客户" is the client type 002 that the generated data inserts; without it there is nothing
    // to click.
    QTreeWidgetItem *wholesale = list.tree()->findItems(QStringLiteral("批发客户"), Qt::MatchExactly).value(0);
    if (!wholesale) {
        state.SkipWithError("no tree node");
        return;
    }
    for (auto _ : state) {
        list.TVClick(wholesale);
        state.counters["rows"] = double(list.query()->rowCount());
    }
}

// ---- goods list, quick filter and price recalculation -------------------------------------

// The goods list's own statement, read by the bare engine.
void goodsListOwnBareQuery(benchmark::State &state)
{
    // The list's in-use statement, ordered by goods code.
    readEveryValue(state, TFBaseListGoods::baseStatement(TFBaseListGoods::State::InUse) + QStringLiteral(" ORDER BY G.G_ID"));
}

// Opening the window: the statement, the column layout, the find bar, the type tree and the
// empty print list.
void goodsListOpen(benchmark::State &state)
{
    test::TestHost host(*g_db);
    for (auto _ : state) {
        auto list = std::make_unique<TFBaseListGoods>();
        state.counters["rows"] = double(list->query()->rowCount());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
}

// One character typed into the quick filter with "实时过滤" ticked: the rows are filtered
// and the grid shows them.
void goodsListKeystroke(benchmark::State &state)
{
    test::TestHost host(*g_db);
    TFBaseListGoods list;
    // Live filtering is ticked so a key press filters at once, without a find click.
    list.findChild<QCheckBox *>(QStringLiteral("cb_LiveFilter"))->setChecked(true);
    auto *edit = list.findChild<QLineEdit *>(QStringLiteral("ed_QuickFilter"));
    for (auto _ : state) {
        QTest::keyClick(edit, Qt::Key_X);
        state.counters["rows"] = double(list.query()->rowCount());
        state.PauseTiming();
        // The backspace restores the empty filter outside the timing, so every timed key press
        // starts from the full list.
        QTest::keyClick(edit, Qt::Key_Backspace);
        state.ResumeTiming();
    }
}

// Every run gives a new factor, so that every price changes.
int g_factorRound = 0;

// The counter cycles through 50 steps: factor units 10100 for step 1 up to 15000 for step 50, then
// it repeats.
Money nextFactor()
{
    return Money::fromUnits(10000 + 100 * (++g_factorRound % 50 + 1));
}

void recalculationBare(benchmark::State &state)
{
    // G_SalePrice becomes G_Price times the bound factor, with a NULL cost counted as zero; the
    // dialect builds the product.
    const QString product = g_db->dialect().decimalProduct(QStringLiteral("COALESCE(G_Price, 0)"), QStringLiteral("?"), 4);
    for (auto _ : state) {
        Transaction transaction(*g_db);
        // The number of updated rows is the rows counter.
        const int rows = g_db->execute(QStringLiteral("UPDATE B_Goods SET G_SalePrice = %1").arg(product), {QVariant::fromValue(nextFactor())});
        transaction.commit();
        state.counters["rows"] = rows;
    }
}

void recalculationService(benchmark::State &state)
{
    // The service is built once for all iterations.
    GoodsPrices prices(*g_db, {1, QStringLiteral("bench"), QStringLiteral("TFBaseEditGoodsPrice"), QDateTime::currentDateTime()});
    // The history grows over the runs as it does in a shop (it is emptied when pkbench ends).
    for (auto _ : state)
        state.counters["rows"] = prices.recalculate(QStringLiteral("G_SalePrice"), QStringLiteral("G_Price"), nextFactor(), {});
}

// ---- PLU file: the fresh-goods list's export vs writing the same bytes ------------------

// Every fifth goods item is fresh: 20,000 of the 100,000 (kept in the bench database).
void ensureFreshGoods()
{
    // Every fifth goods item by Aut_ID gets GG_ID 1, the others 0. The WHERE clause skips rows
    // already right, so a run after the first changes no row.
    g_db->execute(QStringLiteral("UPDATE B_Goods SET GG_ID = CASE WHEN Aut_ID % 5 = 0 THEN 1 ELSE 0 END "
                                 "WHERE COALESCE(GG_ID, -1) <> CASE WHEN Aut_ID % 5 = 0 THEN 1 ELSE 0 END"));
}

// One folder for both PLU benchmarks, alive until the program ends, so the second can read the
// first one's file.
QTemporaryDir &pluFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The fresh goods as the list shows them, in layout 1 (tab-separated), straight from the
// list window's result set: lines built, encoded as GBK and written.
void pluFileLayout1(benchmark::State &state)
{
    ensureFreshGoods();
    test::TestHost host(*g_db);
    TFBaseLinkDZC list;
    const QString path = pluFolder().filePath(QStringLiteral("layout1.txp"));
    for (auto _ : state) {
        // Writes straight from the list window's result set to layout1.txp each iteration; a
        // refusal fails the run with its reason.
        const PluExport result = writePluFile(*list.query(), PluLayout::TabFields, 7, path);
        if (!result.written)
            state.SkipWithError(qPrintable(result.refusal));
    }
    state.counters["rows"] = list.query()->rowCount();
}

// The baseline: the bytes of that file, prepared as a list of lines, written the same way
// (a file that replaces the old one only once complete).
void pluFilePreparedBytes(benchmark::State &state)
{
    // Needs the file the layout 1 benchmark wrote; it is registered first, so in a normal run that
    // file exists.
    QFile written(pluFolder().filePath(QStringLiteral("layout1.txp")));
    if (!written.open(QIODevice::ReadOnly)) {
        state.SkipWithError("run plu_file/layout1 first");
        return;
    }
    QList<QByteArray> lines;
    // Reads until readLine returns nothing, which happens at the end of the file.
    for (QByteArray line; !(line = written.readLine()).isEmpty();)
        lines << line;
    const QString path = pluFolder().filePath(QStringLiteral("prepared.txp"));
    for (auto _ : state) {
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces the target only on commit, the same
        // way the export writes.
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write");
        for (const QByteArray &line : std::as_const(lines))
            file.write(line);
        if (!file.commit())
            state.SkipWithError("cannot write");
    }
    state.counters["rows"] = double(lines.size());
}

// ---- end of day: set-based vs the statements run once per group -------------------------

bench::PosDataSize g_posSize;
// What a run left, so that the two forms are seen to do the same work.
QString g_endOfDayResult;

void ensurePosData()
{
    bench::ensurePosBenchData(*g_db, g_posSize);
}

// A fingerprint of the end-of-day outcome: master count, detail count, detail total, bank balance
// of the BK accounts, bench stock-out amount and receipts left unchecked, joined by "/".
QString endOfDayResult()
{
    return g_db
        ->scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM P_PosEndDayMaster) || '/' || (SELECT COUNT(*) FROM P_PosEndDayDetail) || '/' || "
                                "(SELECT sum(Total) FROM P_PosEndDayDetail) || '/' || (SELECT sum(MoneySum) FROM B_Bank WHERE B_ID LIKE 'BK%') || '/' || "
                                "(SELECT sum(OAmount) FROM S_BillFlow WHERE BillNo LIKE 'BENCH%') || '/' || "
                                "(SELECT COUNT(*) FROM P_PosMaster WHERE is_Check = 0)"))
        .toString();
}

// The first of the two benchmarks to finish stores its result; the other must then produce the
// same string, otherwise its figure is marked as failed.
void checkSameResult(benchmark::State &state)
{
    const QString result = endOfDayResult();
    if (g_endOfDayResult.isEmpty())
        g_endOfDayResult = result;
    else if (result != g_endOfDayResult)
        state.SkipWithError(qPrintable(QStringLiteral("different results: %1 and %2").arg(g_endOfDayResult, result)));
    state.SetLabel(result.toStdString());
}

// Receipts are reopened outside the timing, so each run settles the same receipts.
void endOfDaySetBased(benchmark::State &state)
{
    ensurePosData();
    for (auto _ : state) {
        state.PauseTiming();
        bench::reopenReceipts(*g_db);
        state.ResumeTiming();
        const PosEndDay::Result result = PosEndDay(*g_db).run({2, QDateTime::currentDateTime(), QStringLiteral("pkbench")});
        state.counters["receipts"] = result.receipts;
    }
    checkSameResult(state);
}

void endOfDayPerGroup(benchmark::State &state)
{
    ensurePosData();
    for (auto _ : state) {
        state.PauseTiming();
        bench::reopenReceipts(*g_db);
        state.ResumeTiming();
        // The per-group form runs on the same reopened receipts and argument, so checkSameResult
        // can compare the two.
        bench::endOfDayPerGroup(*g_db, 2);
    }
    checkSameResult(state);
}

// ---- used-up shelf-life batches: the recount vs one statement over all goods ------------

constexpr int RecountBatchesPerGoods = 20;

// Every shelf-life goods item gets 20 stock-in batches of ten pieces (besides the two the
// end of day's data gives the goods sold) and every receipt counts as closed; both are
// taken back afterwards, so that the end-of-day figures stay as they were.
class RecountData
{
public:
    // Clears any RECOUNT rows left behind, then adds RecountBatchesPerGoods stock-in rows of ten
    // per shelf-life goods item through its base barcode. Billnos join RECOUNT, the barcode id, a
    // dash and 100 + i, giving numbers 101 to 120. Finally every open receipt is marked checked.
    RecountData()
    {
        ensurePosData();
        Transaction transaction(*g_db);
        g_db->execute(QStringLiteral("DELETE FROM S_BillFlow WHERE BillNo LIKE 'RECOUNT%'"));
        // The recursive CTE yields i = 1 to the bound count, and the cross join repeats each goods
        // row once per i.
        g_db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                     "INSERT INTO S_BillFlow (BillNo, BillDate, G_ID, C_ID, IOType, Amount, OAmount) "
                                     "SELECT 'RECOUNT' || CAST(BG.C_ID AS VARCHAR(12)) || '-' || CAST(100 + n.i AS VARCHAR(3)), ?, G.G_ID, BG.C_ID, 1, 10, 0 "
                                     "FROM B_Goods G JOIN B_GoodsCodeBar BG ON BG.G_ID = G.G_ID AND BG.isBase = 1 CROSS JOIN n WHERE G.isBZQ = 1"),
                      {RecountBatchesPerGoods, QDateTime(QDate(2026, 8, 1), QTime(8, 0))});
        g_db->execute(QStringLiteral("UPDATE P_PosMaster SET is_Check = 1 WHERE is_Check = 0"));
        transaction.commit();
    }
    // Removes the added batches and reopens the receipts, so the end-of-day benchmarks see their
    // data as before.
    ~RecountData()
    {
        Transaction transaction(*g_db);
        g_db->execute(QStringLiteral("DELETE FROM S_BillFlow WHERE BillNo LIKE 'RECOUNT%'"));
        transaction.commit();
        bench::reopenReceipts(*g_db);
    }

    static void forget()
    {
        // Resets what every stock-in row has used to zero, so each timed recount starts from
        // nothing used; run before each iteration, outside the timing.
        g_db->execute(QStringLiteral("UPDATE S_BillFlow SET OAmount = 0 WHERE IOType = 1 AND OAmount <> 0"));
    }

    // What a run left: the batches touched and the pieces used up.
    static QString result()
    {
        // Count of touched stock-in rows and the pieces used, e.g. "N/M"; both recount forms must
        // leave the same string.
        return g_db->scalar(QStringLiteral("SELECT COUNT(*) || '/' || sum(OAmount) FROM S_BillFlow WHERE IOType = 1 AND OAmount <> 0")).toString();
    }
};

// The first recount result; the second benchmark is compared with it.
QString g_recountResult;

void checkSameRecount(benchmark::State &state)
{
    const QString result = RecountData::result();
    if (g_recountResult.isEmpty())
        g_recountResult = result;
    else if (result != g_recountResult)
        state.SkipWithError(qPrintable(QStringLiteral("different results: %1 and %2").arg(g_recountResult, result)));
    state.SetLabel(result.toStdString());
}

void recountService(benchmark::State &state)
{
    // The batches exist for the whole benchmark and are removed when data goes out of scope.
    RecountData data;
    state.counters["goods"] = ShelfLifeRecount(*g_db).goodsCount();
    for (auto _ : state) {
        state.PauseTiming();
        RecountData::forget();
        state.ResumeTiming();
        int heard = 0;
        // The callback records the last progress value it receives and returns true each time.
        ShelfLifeRecount(*g_db).run([&heard](int done) {
            heard = done;
            return true;
        });
        state.counters["progress_steps_done"] = heard;
    }
    checkSameRecount(state);
}

// The same rule as one statement over all goods, without parts or progress.
void recountOneStatement(benchmark::State &state)
{
    RecountData data;
    const SqlDialect &d = g_db->dialect();
    // Base-unit quantities gone out per shelf-life goods item: stock-out rows (IOType -1) and
    // lines of checked receipts, each multiplied by its unit's Rate, or by 1 when no barcode row
    // matches.
    const QString goneOut =
        QStringLiteral("SELECT G_ID, sum(Base) AS Sold FROM ("
                       "SELECT S.G_ID, %1 AS Base FROM S_BillFlow S JOIN B_Goods G ON G.G_ID = S.G_ID "
                       "LEFT JOIN B_GoodsCodeBar BG ON BG.G_ID = S.G_ID AND BG.C_ID = S.C_ID WHERE S.IOType = -1 AND G.isBZQ = 1 "
                       "UNION ALL "
                       "SELECT D.G_ID, %2 FROM P_PosDetail D JOIN P_PosMaster M ON M.P_ID = D.P_ID JOIN B_Goods G ON G.G_ID = D.G_ID "
                       "LEFT JOIN B_GoodsCodeBar BG ON BG.G_ID = D.G_ID AND BG.C_ID = D.C_ID WHERE M.is_Check = 1 AND G.isBZQ = 1"
                       ") t GROUP BY G_ID")
            .arg(d.decimalProduct(QStringLiteral("S.Amount"), QStringLiteral("COALESCE(BG.Rate, 1)"), 4),
                 d.decimalProduct(QStringLiteral("D.P_Amount"), QStringLiteral("COALESCE(BG.Rate, 1)"), 4));
    // Built once; each iteration only runs it, in its own transaction.
    const QString statement = shelflife::useBatchesStatement(d, goneOut, shelflife::Start::FromNothing);
    for (auto _ : state) {
        state.PauseTiming();
        RecountData::forget();
        state.ResumeTiming();
        Transaction transaction(*g_db);
        g_db->execute(statement);
        transaction.commit();
    }
    checkSameRecount(state);
}

// ---- member cards: a generated batch with face values vs the bare inserts ----------------

int memberCardCount()
{
    // 2,000 cards in a smoke run, 100,000 otherwise.
    return g_smoke ? 2000 : 100000;
}

// The batch both sides write: stored-value cards "77" + six digits, each with a face value.
CardBatch memberBatch()
{
    // Face value is 100 × Money::Scale units. The member type "0001" is inserted if missing, so
    // both card benchmarks find their category.
    CardBatch batch;
    batch.kind = cardkind::StoredValue;
    batch.faceValue = Money::fromUnits(100 * Money::Scale);
    batch.beginDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    batch.endDate = QDateTime(QDate(2027, 1, 1), QTime(0, 0));
    batch.category = QStringLiteral("0001");
    if (!g_db->exists(QStringLiteral("SELECT 1 FROM P_VIPType WHERE VTID = ?"), {batch.category}))
        g_db->execute(QStringLiteral("INSERT INTO P_VIPType (VTID, Name, LevelNum) VALUES (?, '普通会员', 1)"), {batch.category});
    return batch;
}

void removeMemberCards()
{
    Transaction transaction(*g_db);
    g_db->execute(QStringLiteral("DELETE FROM P_VIPMoney WHERE VIP LIKE '77%'"));
    g_db->execute(QStringLiteral("DELETE FROM P_VIP WHERE VIP LIKE '77%'"));
    transaction.commit();
}

void memberCardsBare(benchmark::State &state)
{
    const CardBatch batch = memberBatch();
    const QVariant faceValue = QVariant::fromValue(batch.faceValue);
    const QVariant discount = QVariant::fromValue(batch.discount);
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 0));
    for (auto _ : state) {
        Transaction transaction(*g_db);
        // Both statements are prepared inside the timing each iteration, then run once per card:
        // all card rows first, then one ledger row per card holding the face value.
        QSqlQuery member = g_db->prepare(QStringLiteral(
            "INSERT INTO P_VIP (VIP, CardNo, V_Name, V_Sex, VType, UseState, BeginDate, EndDate, DisCountNum, VTID, YMoney, Times, is_Check2) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"));
        QSqlQuery ledger = g_db->prepare(QStringLiteral(
            "INSERT INTO P_VIPMoney (VIP, CCIP, M_ID, XFID, CZTT, F_ID, F_Name, CMoney, YMoney, MDate, Operator, Remark) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const int count = memberCardCount();
        for (int n = 1; n <= count; ++n) {
            // Numbers run 77000001, 77000002, …, the range removeMemberCards deletes by its "77"
            // prefix.
            const QString number = QStringLiteral("77%1").arg(n, 6, 10, QLatin1Char('0'));
            g_db->run(member, {number, number, number, QStringLiteral("男"), batch.kind, batch.state, batch.beginDate, batch.endDate, discount,
                               batch.category, faceValue, 0});
        }
        for (int n = 1; n <= count; ++n) {
            const QString number = QStringLiteral("77%1").arg(n, 6, 10, QLatin1Char('0'));
            g_db->run(ledger, {number, number, number, number, QStringLiteral("生成"), QStringLiteral("00"), QStringLiteral("00"), faceValue,
                               faceValue, now, QStringLiteral("王五"), QStringLiteral("批量生成会员卡")});
        }
        transaction.commit();
        state.PauseTiming();
        removeMemberCards();
        state.ResumeTiming();
    }
}

// What the batch form does: the numbers of the pattern, the rows shown, then the save.
void memberCardsGenerate(benchmark::State &state)
{
    const CardBatch batch = memberBatch();
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 0));
    for (auto _ : state) {
        // The numbers come from the "77" pattern starting at 000001 with the same count, so both
        // sides write the same card numbers.
        const NumberRunResult numbers = numbersOf({QStringLiteral("77"), QStringLiteral("000001"), memberCardCount(), false, {}, {}});
        Dataset cards(*g_db);
        MemberBook::openGenerated(cards);
        MemberBook::addGenerated(cards, numbers.numbers, batch);
        // A save that is refused means some numbers were already taken, for example left from an
        // interrupted run.
        if (!MemberBook(*g_db).saveGenerated(cards, {QStringLiteral("王五"), now}).saved)
            state.SkipWithError("card numbers taken");
        state.PauseTiming();
        removeMemberCards();
        state.ResumeTiming();
    }
}

// ---- batch recharge: the service vs bare inserts of the same ledger rows -------------

// A few seconds' work: the same in the smoke run.
int rechargeMemberCount()
{
    // The same count in every run, smoke or not.
    return 10000;
}

QString rechargeNumber(int n)
{
    // Numbers 66000001, 66000002, …, apart from the 77 cards.
    return QStringLiteral("66%1").arg(n, 6, 10, QLatin1Char('0'));
}

// A fixed moment, so both recharge forms write the same dates and voucher stamp.
const QDateTime RechargeMoment(QDate(2026, 3, 2), QTime(9, 30));

// Stored-value members with a balance of 20 each and one bonus rule that every recharge of
// 100 reaches; each run starts from them without a ledger row of the run.
void ensureRechargeMembers()
{
    // Ledger rows are always cleared. Members are recreated only when their count is wrong, then
    // every balance is set back and the bonus rule is written fresh.
    Transaction transaction(*g_db);
    g_db->execute(QStringLiteral("DELETE FROM P_VIPMoney WHERE VIP LIKE '66%'"));
    if (g_db->scalar(QStringLiteral("SELECT COUNT(*) FROM P_VIP WHERE VIP LIKE '66%'")).toInt() != rechargeMemberCount()) {
        g_db->execute(QStringLiteral("DELETE FROM P_VIP WHERE VIP LIKE '66%'"));
        QSqlQuery member = g_db->prepare(QStringLiteral("INSERT INTO P_VIP (VIP, VType, V_Name, UseState, CCIP) VALUES (?, '储值卡', ?, '使用中', ?)"));
        for (int n = 1; n <= rechargeMemberCount(); ++n)
            g_db->run(member, {rechargeNumber(n), rechargeNumber(n), QString(QStringLiteral("S") + rechargeNumber(n))});
    }
    // Balances of 200000 units, the start the bare side's after-values assume.
    g_db->execute(QStringLiteral("UPDATE P_VIP SET YMoney = ? WHERE VIP LIKE '66%'"), {QVariant::fromValue(Money::fromUnits(200000))});
    g_db->execute(QStringLiteral("DELETE FROM P_VIPMoneyCL WHERE CLName = '满100送10'"));
    g_db->execute(QStringLiteral("INSERT INTO P_VIPMoneyCL (CLName, CMoney, SMoney) VALUES ('满100送10', ?, ?)"),
                  {QVariant::fromValue(Money::fromUnits(1000000)), QVariant::fromValue(Money::fromUnits(100000))});
    transaction.commit();
}

QStringList rechargeNumbers()
{
    QStringList numbers;
    for (int n = 1; n <= rechargeMemberCount(); ++n)
        numbers << rechargeNumber(n);
    return numbers;
}

// The same rows, values known beforehand, inserted one by one in one transaction (the
// balance trigger fires for them as for any ledger row).
void rechargeBare(benchmark::State &state)
{
    // The after-values follow from the start balance: 200000 + 1000000 recharge = 1200000, then +
    // 100000 bonus = 1300000.
    const QVariant amount = QVariant::fromValue(Money::fromUnits(1000000));
    const QVariant bonus = QVariant::fromValue(Money::fromUnits(100000));
    const QVariant afterAmount = QVariant::fromValue(Money::fromUnits(1200000));
    const QVariant afterBonus = QVariant::fromValue(Money::fromUnits(1300000));
    const QString stamp = Recharges::voucherOf(RechargeMoment);
    for (auto _ : state) {
        state.PauseTiming();
        ensureRechargeMembers();
        state.ResumeTiming();
        Transaction transaction(*g_db);
        QSqlQuery ledger = g_db->prepare(QStringLiteral("INSERT INTO P_VIPMoney (VIP, CCIP, F_ID, F_Name, M_ID, CZTT, CMoney, YMoney, MDate, XFID, "
                                                        "Operator, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int n = 1; n <= rechargeMemberCount(); ++n) {
            const QString number = rechargeNumber(n);
            // The recharge voucher is the stamp, a dash and the member's place; its bonus row adds
            // "-1".
            const QString voucher = stamp + u'-' + QString::number(n);
            g_db->run(ledger, {number, QString(QStringLiteral("S") + number), QStringLiteral("00"), QStringLiteral("总店"), voucher, QStringLiteral("充值"),
                               amount, afterAmount, RechargeMoment, QVariant(), QStringLiteral("王五"), QVariant()});
            g_db->run(ledger, {number, QString(QStringLiteral("S") + number), QStringLiteral("00"), QStringLiteral("总店"), QString(voucher + QStringLiteral("-1")),
                               QStringLiteral("满100送10"), bonus, afterBonus, RechargeMoment, stamp, QStringLiteral("王五"),
                               QStringLiteral("充值赠送")});
        }
        transaction.commit();
    }
}

void rechargeService(benchmark::State &state)
{
    const QStringList numbers = rechargeNumbers();
    for (auto _ : state) {
        state.PauseTiming();
        ensureRechargeMembers();
        state.ResumeTiming();
        // Recharges every number with the same amount and moment; fewer recharges than numbers
        // means some members were not found.
        const Recharges::Batch batch = Recharges(*g_db).rechargeMany(numbers, Money::fromUnits(1000000), QString(), RechargeMoment,
                                                                     {QStringLiteral("00"), QStringLiteral("总店"), QStringLiteral("王五")});
        if (batch.recharges.size() != numbers.size())
            state.SkipWithError("members missing");
    }
}

// ---- depreciation: the month's run vs one bare UPDATE --------------------------------

// Assets of all three kinds (by original value, by net value, by workload), kept between
// runs in the bench database; every one is due in the month the figures run in.
int assetCount()
{
    // 2,000 assets in a smoke run, 100,000 otherwise.
    return g_smoke ? 2000 : 100000;
}

// A fixed day for the depreciation run, so every run charges the same month.
const QDate DepreciationDay(2024, 6, 15);

void ensureAssetRows()
{
    // Rows are rebuilt, with their charge history, whenever the count differs from assetCount().
    if (g_db->scalar(QStringLiteral("SELECT COUNT(*) FROM F_Capital")).toInt() == assetCount())
        return;
    Transaction transaction(*g_db);
    g_db->execute(QStringLiteral("DELETE FROM F_CapitalDepreciation"));
    g_db->execute(QStringLiteral("DELETE FROM F_Capital"));
    QSqlQuery insert = g_db->prepare(QStringLiteral(
        "INSERT INTO F_Capital (C_CardID, C_ID, C_Name, ZJ_ID, ZJWay, C_Worth, C_OldWorth, C_PareWorth, C_LeaveWorth, C_UserMonth, "
        "C_IDate, C_WorkNum, C_WorkTotal) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < assetCount(); ++i) {
        // Worth units (100000 + (i × 7919) % 49900000) × 100: i = 0 gives 10,000,000, i = 1 gives
        // 10,791,900.
        const Money worth = Money::fromUnits(qint64(100000 + (i * 7919) % 49900000) * 100);
        // Every tenth asset (i % 10 == 9) uses method Z03 with work figures; the one before it (i
        // % 10 == 8) has ZJWay 1; the rest use Z01 and ZJWay 0.
        const bool workload = i % 10 == 9;
        const QString code = QStringLiteral("ZC%1").arg(i, 7, 10, QLatin1Char('0'));
        // Residual worth is a twentieth of the worth and service life is 36 + i % 85 months, so 36
        // to 120.
        g_db->run(insert, {code, code, QStringLiteral("资产%1").arg(i), workload ? QStringLiteral("Z03") : QStringLiteral("Z01"),
                           i % 10 == 8 ? 1 : 0, QVariant::fromValue(worth), QVariant::fromValue(worth),
                           QVariant::fromValue(Money::fromUnits(worth.units() / 20)), 36 + i % 85, QDate(2020, 1, 1),
                           QVariant::fromValue(Money::fromUnits(workload ? 25000000 : 0)), QVariant::fromValue(Money::fromUnits(workload ? 3000000000 : 0))});
    }
    transaction.commit();
    // Statistics are refreshed after the bulk insert on PostgreSQL.
    if (g_db->engine() == Engine::PostgreSQL)
        g_db->exec(QStringLiteral("ANALYZE"));
}

// Back to the figures before any charge, outside the timing.
void restoreAssets(benchmark::State &state)
{
    state.PauseTiming();
    Transaction transaction(*g_db);
    g_db->execute(QStringLiteral("DELETE FROM F_CapitalDepreciation"));
    // Clears all charges and puts every asset back to nothing depreciated, with the work figure of
    // the Z03 assets set back.
    g_db->execute(QStringLiteral("UPDATE F_Capital SET C_OldWorth = 0, C_PareWorth = C_Worth, C_JTMonthNum = 0, is_Cite = 0, "
                                 "C_WorkNum = CASE WHEN ZJ_ID = 'Z03' THEN 2500 ELSE 0 END"));
    transaction.commit();
    // The row versions every update leaves behind on the server would slow each run more.
    if (g_db->engine() == Engine::PostgreSQL)
        g_db->exec(QStringLiteral("VACUUM ANALYZE F_Capital, F_CapitalDepreciation"));
    state.ResumeTiming();
}

// The same arithmetic for every asset in one statement, without the period rows, the
// methods, the rounding or the last month.
void depreciationBare(benchmark::State &state)
{
    ensureAssetRows();
    for (auto _ : state) {
        Transaction transaction(*g_db);
        // Straight-line monthly charge (worth minus residual, divided by months) for each active
        // asset still above its residual worth.
        const int rows = g_db->execute(QStringLiteral(
            "UPDATE F_Capital SET C_OldWorth = C_OldWorth + (C_Worth - C_LeaveWorth) / C_UserMonth, "
            "C_PareWorth = C_PareWorth - (C_Worth - C_LeaveWorth) / C_UserMonth, C_JTMonthNum = C_JTMonthNum + 1, is_Cite = 1, "
            "RowVer = RowVer + 1 WHERE is_Stop = 0 AND C_PareWorth > C_LeaveWorth"));
        transaction.commit();
        // Every asset is due after a restore, so a different count means rows were missed.
        if (rows != assetCount())
            state.SkipWithError("assets missed");
        restoreAssets(state);
    }
}

void depreciationRun(benchmark::State &state)
{
    ensureAssetRows();
    for (auto _ : state) {
        // The run must report 1; anything else marks the figure as failed.
        if (AssetDepreciation(*g_db).MP_JTCapital(DepreciationDay) != 1)
            state.SkipWithError("nothing charged");
        state.PauseTiming();
        // The count check is paused, so only the run itself is timed.
        const int charged = g_db->scalar(QStringLiteral("SELECT COUNT(*) FROM F_CapitalDepreciation")).toInt();
        state.ResumeTiming();
        if (charged != assetCount())
            state.SkipWithError("assets missed");
        restoreAssets(state);
    }
}

// ---- stock worksheets: 50 stores × 100,000 goods ----------------------------------------

size_t residentBytes();

// Stock as a chain holds it: most rows of each store hold a quantity (some below zero), a
// tenth a running total, and every tenth goods item is also sold by the case. Kept between
// runs in the bench database.
void ensureStockQuantities()
{
    // Done once per database: the BenchStock option marks that the quantities are in place.
    if (g_db->exists(QStringLiteral("SELECT 1 FROM Dit_Option WHERE OptionName = 'BenchStock'")))
        return;
    std::fprintf(stderr, "Giving the stock rows their quantities ...\n");
    Transaction transaction(*g_db);
    // Rows with Aut_ID divisible by 5 keep 0; the rest get ((Aut_ID % 30011) × 7919) % 300 - 30,
    // from -30 to 269. Aut_ID 1 gives 7919 % 300 = 119, minus 30 = 89.
    g_db->execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = ((Aut_ID % 30011) * 7919) % 300 - 30, "
                                 "cal1sum = CASE WHEN Aut_ID % 10 = 0 THEN Aut_ID % 17 ELSE 0 END WHERE Aut_ID % 5 <> 0"));
    // Opening stock uses the same formula without the offset, 0 to 299.
    g_db->execute(QStringLiteral("UPDATE S_InitStoreGoodsSum SET Init_Sum = ((Aut_ID % 30011) * 7919) % 300 WHERE Aut_ID % 5 <> 0"));
    // Goods whose Aut_ID is divisible by 10 get a non-base case unit, Rate 24, with prices 24
    // times the base ones.
    g_db->execute(QStringLiteral("INSERT INTO B_GoodsCodeBar (G_ID, G_Unit, G_UnitRate, Rate, G_Price, G_SalePrice, G_TradePrice, isBase) "
                                 "SELECT G_ID, '箱', '24入', 24, G_Price * 24, G_SalePrice * 24, G_TradePrice * 24, 0 FROM B_Goods WHERE Aut_ID % 10 = 0"));
    g_db->execute(QStringLiteral("INSERT INTO Dit_Option (OptionName, OptionValue) VALUES ('BenchStock', '1')"));
    transaction.commit();
    if (g_db->engine() == Engine::PostgreSQL)
        g_db->exec(QStringLiteral("ANALYZE"));
}

// The store whose rows the one-store figures read: one in the middle of the codes.
QString benchStore()
{
    // Computed afresh on each call, so it follows the stores of the database in use.
    const QStringList stores = [] {
        QStringList codes;
        QSqlQuery rows = g_db->exec(QStringLiteral("SELECT StoreID FROM B_Store ORDER BY StoreID"));
        while (rows.next())
            codes << rows.value(0).toString();
        return codes;
    }();
    // Middle of the sorted codes: 50 stores "01".."50" give index 25, store "26"; the 3 smoke
    // stores give "02".
    return stores.value(stores.size() / 2);
}

// Opening the opening-stock sheet on 5,000,000 rows: the window is usable (its first rows,
// tree and find bar shown, the totals counted for a second at most) ...
void openingStockOpen(benchmark::State &state)
{
    ensureStockQuantities();
    test::TestHost host(*g_db);
    for (auto _ : state) {
        // A new form each iteration, shown; rows_read is what the model holds once it is usable.
        auto form = std::make_unique<TFBaseInitStore>();
        form->show();
        state.counters["rows_read"] = form->model()->rowCount();
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

// ... and counts the rest of the totals while it is in use.
void openingStockTotals(benchmark::State &state)
{
    ensureStockQuantities();
    test::TestHost host(*g_db);
    for (auto _ : state) {
        auto form = std::make_unique<TFBaseInitStore>();
        form->show();
        // Events are processed until the model reports that its totals are counted, so the timing
        // covers the counting done in the background.
        while (!form->model()->totalsKnown())
            QCoreApplication::processEvents();
        state.counters["rows"] = double(form->model()->totalRows());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}

// The baseline of a tree click on one store: that store's rows of the sheet, every value read.
void openingStockStoreBare(benchmark::State &state)
{
    ensureStockQuantities();
    const QString store = benchStore();
    for (auto _ : state) {
        // Nine columns per row, read for every row of that store's opening stock, goods that are
        // stopped left out.
        QSqlQuery query = g_db->exec(QStringLiteral("SELECT S.Aut_ID, S.StoreID, BS.S_Name, S.G_ID, G.G_Name, G.G_Unit, G.G_UnitRate, S.Init_Sum, S.RowVer "
                                                    "FROM S_InitStoreGoodsSum S INNER JOIN B_Store BS ON S.StoreID = BS.StoreID "
                                                    "INNER JOIN B_Goods G ON S.G_ID = G.G_ID AND G.isStop = 0 WHERE S.StoreID = ?"),
                                     {store});
        qint64 rows = 0;
        while (query.next()) {
            for (int c = 0; c < 9; ++c)
                benchmark::DoNotOptimize(query.value(c));
            ++rows;
        }
        state.counters["rows"] = double(rows);
    }
}

// A click on that store's node under "仓库": its first rows and its totals.
void openingStockStoreClick(benchmark::State &state)
{
    ensureStockQuantities();
    test::TestHost host(*g_db);
    TFBaseInitStore form;
    form.show();
    // The grouping tree is built before the node is looked up by the store's name.
    form.groupingTree()->build(2);
    const QString name = g_db->scalar(QStringLiteral("SELECT S_Name FROM B_Store WHERE StoreID = ?"), {benchStore()}).toString();
    QTreeWidgetItem *node = form.groupingTree()->tree()->findItems(name, Qt::MatchExactly).value(0);
    if (!node) {
        state.SkipWithError("no store node");
        return;
    }
    form.groupingTree()->tree()->setCurrentItem(node);
    for (auto _ : state) {
        // Each iteration repeats the click on the same node and waits until its totals are known.
        form.TVClick();
        while (!form.model()->totalsKnown())
            QCoreApplication::processEvents();
        state.counters["rows"] = double(form.model()->totalRows());
    }
}

// The stock summary as its SQL statement gets it: two correlated sub-queries per store and
// goods item on each page (the goods without a costing method counted in, as the summary does).
QString summaryStatement(bool units, const QStringList &stores, QVariantList &params)
{
    // Each store adds two correlated sub-queries, quantity and value, each with its own
    // placeholder, and its code is appended twice to params in the same order. Fifty stores give
    // 100 sub-queries and 100 parameters.
    QString perStore;
    for (const QString &store : stores) {
        const QString quantity = units ? QStringLiteral("COALESCE(S_Sum, 0) / BG.Rate") : QStringLiteral("COALESCE(S_Sum, 0)");
        const QString price = units ? QStringLiteral("BG.G_Price") : QStringLiteral("G.G_Price");
        perStore += QStringLiteral("(SELECT %1 FROM S_StoreGoodsSum b WHERE b.G_ID = G.G_ID AND b.StoreID = ?), "
                                   "(SELECT (%1) * %2 FROM S_StoreGoodsSum b WHERE b.G_ID = G.G_ID AND b.StoreID = ?), ")
                        .arg(quantity, price);
        params << store << store;
    }
    const QString totals = QStringLiteral(
        "INNER JOIN (SELECT SUM(S_Sum) AS StoreSum, G_ID, SUM(cal1sum) AS cal1sum, SUM(cal2sum) AS cal2sum, SUM(cal3sum) AS cal3sum, "
        "SUM(cal4sum) AS cal4sum, SUM(cal5sum) AS cal5sum FROM S_StoreGoodsSum GROUP BY G_ID) SS ON SS.G_ID = G.G_ID "
        "AND (G.Cal_ID IS NULL OR G.Cal_ID <> 2) WHERE G.isStop = 0");
    // The unit page divides by BG.Rate and keeps only goods with more than one barcode row, that
    // is goods with an extra unit.
    if (units)
        return QStringLiteral("SELECT DISTINCT G.G_ID, G.G_Name, BG.G_Unit, BG.G_BarCode, G.imgPath1, G.imgPath2, BG.G_UnitRate, BG.G_Price, "
                              "BG.G_SalePrice, BG.G_TradePrice, %1 ROUND(SS.StoreSum / BG.Rate, 2) AS StoreSum, "
                              "ROUND((SS.StoreSum / BG.Rate) * BG.G_Price, 2) AS StoreTotal, ROUND((SS.StoreSum / BG.Rate) * BG.G_SalePrice, 2) AS StoreSaleTotal, "
                              "ROUND((SS.StoreSum / BG.Rate) * (BG.G_SalePrice - BG.G_Price), 2) AS MaoLiTotal, cal1sum, cal2sum, cal3sum, cal4sum, cal5sum "
                              "FROM B_GoodsCodeBar BG INNER JOIN (SELECT G_ID FROM B_GoodsCodeBar GROUP BY G_ID HAVING COUNT(G_ID) > 1) tt "
                              "ON tt.G_ID = BG.G_ID LEFT OUTER JOIN B_Goods G ON BG.G_ID = G.G_ID %2")
            .arg(perStore, totals);
    return QStringLiteral("SELECT DISTINCT G.G_ID, G.G_Name, G.G_Unit, G.G_BarCode, G.imgPath1, G.imgPath2, G.G_UnitRate, G.G_Price, "
                          "G.G_SalePrice, G.G_TradePrice, %1 SS.StoreSum, SS.StoreSum * G.G_Price AS StoreTotal, "
                          "SS.StoreSum * G.G_SalePrice AS StoreSaleTotal, SS.StoreSum * (G.G_SalePrice - G.G_Price) AS MaoLiTotal, "
                          "cal1sum, cal2sum, cal3sum, cal4sum, cal5sum FROM B_Goods G %2")
        .arg(perStore, totals);
}

void stockSummaryStatement(benchmark::State &state)
{
    ensureStockQuantities();
    QStringList stores;
    for (QSqlQuery rows = g_db->exec(QStringLiteral("SELECT StoreID FROM B_Store ORDER BY StoreID")); rows.next();)
        stores << rows.value(0).toString();
    for (auto _ : state) {
        qint64 rows = 0;
        // Both pages run in one iteration and their rows are summed into one counter.
        for (bool units : {false, true}) {
            QVariantList params;
            QSqlQuery query = g_db->exec(summaryStatement(units, stores, params), params);
            const int columns = query.record().count();
            while (query.next()) {
                for (int c = 0; c < columns; ++c)
                    benchmark::DoNotOptimize(query.value(c));
                ++rows;
            }
        }
        state.counters["rows"] = double(rows);
    }
}

// The least any summary must do: the stock rows grouped by goods item, every value read.
void stockSummaryGroupedScan(benchmark::State &state)
{
    ensureStockQuantities();
    readEveryValue(state, QStringLiteral("SELECT G_ID, SUM(S_Sum), SUM(cal1sum), SUM(cal2sum), SUM(cal3sum), SUM(cal4sum), SUM(cal5sum) "
                                         "FROM S_StoreGoodsSum GROUP BY G_ID"));
}

// The worksheet's search: both pages, every store's columns, and their footers.
void stockSummaryLoad(benchmark::State &state)
{
    ensureStockQuantities();
    test::TestHost host(*g_db);
    TFBaseStoreSum form;
    for (auto _ : state) {
        form.sbt_FindClick();
        // The StoreSum footer of both pages is requested, so its figure is part of the timing.
        for (StockSummaryModel *model : {form.baseUnits(), form.units()})
            benchmark::DoNotOptimize(model->headerData(model->columnOfField(u"StoreSum"), Qt::Horizontal, DatasetModel::FooterRole));
        state.counters["rows"] = double(form.baseUnits()->rowCount());
        state.counters["unit_rows"] = double(form.units()->rowCount());
        state.counters["columns"] = double(form.baseUnits()->columnCount());
    }
}

// The count sheet of one store: the bare statement, and the worksheet choosing that store.
void countSheetBare(benchmark::State &state)
{
    ensureStockQuantities();
    // The count sheet's statement for the bench store, built once outside the loop.
    const listquery::Predicate sheet = TFrmStoreCheckPrint::statement(benchStore(), {});
    for (auto _ : state) {
        QSqlQuery query = g_db->exec(sheet.sql, sheet.params);
        const int columns = query.record().count();
        qint64 rows = 0;
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(query.value(c));
            ++rows;
        }
        state.counters["rows"] = double(rows);
    }
}

void countSheetLoad(benchmark::State &state)
{
    ensureStockQuantities();
    test::TestHost host(*g_db);
    TFrmStoreCheckPrint form;
    form.show();
    auto *stores = form.findChild<QComboBox *>(QStringLiteral("com_Store"));
    const int index = stores->findData(benchStore());
    for (auto _ : state) {
        stores->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal the form listens for is emitted
        // by hand.
        Q_EMIT stores->activated(index);
        state.counters["rows"] = double(form.sheet()->rowCount());
    }
}

struct SheetMemory
{
    double megabytes = 0;
    int rowsRead = 0;
};

// What opening the sheet on every row adds to the program's memory.
SheetMemory measureSheetMemory()
{
    // Resident anonymous memory before and after one opening-stock form is shown; a drop is
    // reported as 0.
    ensureStockQuantities();
    test::TestHost host(*g_db);
    SheetMemory memory;
    const size_t before = residentBytes();
    TFBaseInitStore form;
    form.show();
    const size_t after = residentBytes();
    memory.megabytes = double(after > before ? after - before : 0) / (1024.0 * 1024.0);
    memory.rowsRead = form.model()->rowCount();
    return memory;
}

// ---- summary ------------------------------------------------------------------------

struct Figure
{
    // Summary title; measured and baseline must equal registered benchmark names.
    const char *title;
    const char *measured;
    const char *baseline; // nullptr: an absolute figure
    double goal;          // ratio, or milliseconds for absolute figures; 0: reported only
    bool goalOnSqliteOnly = false;
};

// A figure whose measured or baseline benchmark did not run is left out of the summary.
const Figure Figures[] = {
    {"goods list into a Dataset vs bare QSqlQuery", "goods_list/dataset", "goods_list/bare_query", 1.3},
    {"client filter G_PinYin like '%x%' (ms)", "filter/pinyin_contains_x", nullptr, 10.0},
    {"write 10,000 changed rows: Dataset vs direct", "write_changed_rows/dataset", "write_changed_rows/direct", 1.2},
    {"save a new store (stock rows for every goods item) vs bare inserts", "new_store/save", "new_store/bare_inserts", 1.2},
    {"save a new store (ms)", "new_store/save", nullptr, 1000.0},
    {"open the client list vs bare query", "client_list/open", "client_list/bare_query", 1.3},
    {"client list: find 客户 包含 张伟 (ms)", "client_list/find", nullptr, 0.0},
    {"client list: click a type node (ms)", "client_list/tree_click", nullptr, 0.0},
    {"save a new goods item (100 stock rows) vs bare inserts", "new_goods/save", "new_goods/bare_inserts", 1.3},
    {"save a new goods item (ms)", "new_goods/save", nullptr, 50.0},
    {"build a tree of 5,000 nodes vs bare query", "category_tree/build", "category_tree/bare_query", 0.0},
    {"build a tree of 5,000 nodes (ms)", "category_tree/build", nullptr, 200.0},
    {"open the goods list vs bare query", "goods_list/open", "goods_list/bare_list_statement", 1.3},
    {"goods list: one quick-filter keystroke (ms)", "goods_list/keystroke", nullptr, 10.0},
    {"recalculate one price of every goods item vs bare UPDATE", "price_recalculation/service", "price_recalculation/bare_update", 1.5},
    {"recalculate one price of every goods item (ms)", "price_recalculation/service", nullptr, 1000.0},
    {"PLU file of the fresh goods, layout 1 (ms)", "plu_file/layout1", nullptr, 1000.0},
    {"PLU file, layout 1 vs the same bytes from a prepared list", "plu_file/layout1", "plu_file/prepared_bytes", 2.0},
    {"end of day, 1,000,000 lines: set-based vs per group", "pos_end_day/set_based", "pos_end_day/per_group", 0.1},
    {"end of day, 1,000,000 lines (ms; goal on SQLite)", "pos_end_day/set_based", nullptr, 10000.0, true},
    {"recount used-up batches, 10,000 shelf-life goods x 20 batches, 1,000,000 lines: service vs one statement", "batch_recount/service",
     "batch_recount/one_statement", 2.0},
    {"recount used-up batches (ms; goal on SQLite)", "batch_recount/service", nullptr, 10000.0, true},
    {"generate 100,000 member cards with face values vs bare inserts", "member_cards/generate", "member_cards/bare_inserts", 1.5},
    {"generate 100,000 member cards with face values (ms)", "member_cards/generate", nullptr, 5000.0},
    {"batch recharge of 10,000 members (with bonus) vs bare inserts of the rows", "recharge/batch", "recharge/bare_inserts", 2.0},
    {"depreciation run over 100,000 assets vs one bare UPDATE", "depreciation/run", "depreciation/bare_update", 2.0},
    {"depreciation run over 100,000 assets (ms)", "depreciation/run", nullptr, 0.0},
    {"open the opening-stock sheet, 5,000,000 rows: usable (ms)", "opening_stock/open", nullptr, 2000.0},
    {"opening-stock sheet: all rows counted (ms)", "opening_stock/totals", nullptr, 0.0},
    {"opening-stock sheet: click one store vs bare query", "opening_stock/store_click", "opening_stock/store_bare", 1.3},
    {"stock summary, 50 stores: load vs SQL statement", "stock_summary/load", "stock_summary/statement", 0.1},
    {"stock summary, 50 stores: load vs grouped scan", "stock_summary/load", "stock_summary/grouped_scan", 1.5},
    {"count sheet of one store vs bare query", "count_sheet/load", "count_sheet/bare", 1.3},
    {"import 100,000 goods from .xlsx, 10 stores (ms; goal on SQLite)", "goods_import/total", nullptr, 30000.0, true},
    {"import 100,000 goods: read and check vs write", "goods_import/read_check", "goods_import/write", 1.5},
};

// Passes runs on to the console and keeps one time per benchmark name. With five repetitions and
// aggregates only, that is the median; in a smoke run it is the single iteration.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) {}

    // GetAdjustedRealTime is in the run's time unit; dividing by that unit's multiplier gives
    // seconds and × 1000 milliseconds, so 250 ms stays 250.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_ms[run.run_name.function_name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000.0;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const std::map<std::string, double> &milliseconds() const { return m_ms; }

private:
    std::map<std::string, double> m_ms;
};

size_t residentBytes()
{
    // malloc_trim hands freed heap back to the system first, so memory freed but still mapped is
    // not counted.
    malloc_trim(0);
    // Anonymous pages only: the database file mapped by SQLite is resident too, but it is
    // the engine's page cache, not memory the result set holds.
    long pages = 0, resident = 0, fileBacked = 0;
    // statm gives total, resident and shared pages. Resident minus shared, times the page size, is
    // the figure: 50,000 and 10,000 pages of 4,096 bytes give 163,840,000 bytes. A failed read
    // gives 0.
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld %ld", &pages, &resident, &fileBacked) != 3)
            resident = fileBacked = 0;
        std::fclose(f);
    }
    return size_t(std::max(0L, resident - fileBacked)) * size_t(sysconf(_SC_PAGESIZE));
}

// Per-row memory of the goods list: measured from the process and as the Dataset reports it.
struct MemoryFigure
{
    int rows = 0;
    double residentPerRow = 0;
    double accountedPerRow = 0;
};

MemoryFigure measureMemory()
{
    MemoryFigure figure;
    const size_t before = residentBytes();
    {
        Dataset goods(*g_db);
        goods.open(bench::goodsListStatement());
        const size_t after = residentBytes();
        figure.rows = goods.rowCount();
        // With no rows, the per-row figures stay 0 instead of dividing by zero.
        if (figure.rows > 0) {
            figure.residentPerRow = double(after > before ? after - before : 0) / figure.rows;
            figure.accountedPerRow = double(goods.memoryUsage()) / figure.rows;
        }
    }
    return figure;
}

} // namespace

// Runs every benchmark against one database, then prints a table comparing each figure with its
// baseline and goal.
int main(int argc, char **argv)
{
    // The tree editor is a widget: without a display it is built offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString url;
    std::vector<char *> benchmarkArgs{argv[0]};
    // --db and its URL and --smoke are taken here; every other argument goes on to Google
    // Benchmark after argv[0].
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == u"--db" && i + 1 < argc)
            url = QString::fromLocal8Bit(argv[++i]);
        else if (arg == u"--smoke")
            g_smoke = true;
        else
            benchmarkArgs.push_back(argv[i]);
    }

    bench::DataSize size;
    if (g_smoke) {
        // Smoke sizes: 2,000 goods, 20 types, 3 stores, 10 vendors, 2,000 clients. They give a
        // different marker, hence the separate smoke database file.
        size = bench::DataSize{2000, 20, 3, 10, 2000};
        g_posSize = bench::PosDataSize{2000, 5, 3, 3, 2};
    }
    if (url.isEmpty()) {
        // The default is a SQLite file in ../bench beside the executable, bench.sqlite or
        // smoke.sqlite.
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench");
        QDir().mkpath(folder);
        url = QStringLiteral("sqlite:") + QDir(folder).absoluteFilePath(g_smoke ? QStringLiteral("smoke.sqlite") : QStringLiteral("bench.sqlite"));
    }

    try {
        // A failure to open or generate ends the program with status 1 and the error text.
        g_db = Database::open(url);
        bench::ensureBenchData(*g_db, size);
    } catch (const DbError &e) {
        std::fprintf(stderr, "pkbench: %s\n", qUtf8Printable(e.text()));
        return 1;
    }
    std::printf("Engine: %s, database %s\n", g_db->engine() == Engine::SQLite ? "SQLite" : "PostgreSQL",
                qUtf8Printable(g_db->url().toString()));

    // Both memory figures are taken before any benchmark runs.
    const MemoryFigure memory = measureMemory();
    const SheetMemory sheetMemory = measureSheetMemory();

    const int repetitions = g_smoke ? 1 : 0;
    // Milliseconds of wall-clock time. Smoke runs one iteration once; otherwise the given
    // iterations, five repetitions and only the aggregates, whose median the reporter keeps.
    auto configure = [&](benchmark::internal::Benchmark *b, int iterations) {
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        if (g_smoke)
            b->Iterations(1)->Repetitions(repetitions);
        else
            b->Iterations(iterations)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    // Benchmarks run in the order registered, which some of them rely on: direct writes before the
    // Dataset's requery, and layout 1 before the prepared-bytes file read.
    configure(benchmark::RegisterBenchmark("goods_list/bare_query", goodsListBareQuery), 1);
    configure(benchmark::RegisterBenchmark("goods_list/dataset", goodsListDataset), 1);
    configure(benchmark::RegisterBenchmark("filter/pinyin_contains_x", pinyinFilter), 10);
    configure(benchmark::RegisterBenchmark("write_changed_rows/direct", writeDirect), 1);
    configure(benchmark::RegisterBenchmark("write_changed_rows/dataset", writeDataset), 1);
    configure(benchmark::RegisterBenchmark("new_store/bare_inserts", newStoreBare), 1);
    configure(benchmark::RegisterBenchmark("new_store/save", newStoreSave), 1);
    configure(benchmark::RegisterBenchmark("new_goods/bare_inserts", newGoodsBare), 10);
    configure(benchmark::RegisterBenchmark("new_goods/save", newGoodsSave), 10);
    configure(benchmark::RegisterBenchmark("client_list/bare_query", clientListBareQuery), 1);
    configure(benchmark::RegisterBenchmark("client_list/open", clientListOpen), 1);
    configure(benchmark::RegisterBenchmark("client_list/find", clientListFind), 1);
    configure(benchmark::RegisterBenchmark("client_list/tree_click", clientListTreeClick), 1);
    configure(benchmark::RegisterBenchmark("category_tree/bare_query", treeBareQuery), 1);
    configure(benchmark::RegisterBenchmark("category_tree/build", treeBuild), 1);
    configure(benchmark::RegisterBenchmark("goods_list/bare_list_statement", goodsListOwnBareQuery), 1);
    configure(benchmark::RegisterBenchmark("goods_list/open", goodsListOpen), 1);
    configure(benchmark::RegisterBenchmark("goods_list/keystroke", goodsListKeystroke), 10);
    configure(benchmark::RegisterBenchmark("price_recalculation/bare_update", recalculationBare), 1);
    configure(benchmark::RegisterBenchmark("price_recalculation/service", recalculationService), 1);
    configure(benchmark::RegisterBenchmark("plu_file/layout1", pluFileLayout1), 1);
    configure(benchmark::RegisterBenchmark("plu_file/prepared_bytes", pluFilePreparedBytes), 1);
    // A run takes seconds and the per-group one minutes: fewer repetitions.
    using BenchFunction = void (*)(benchmark::State &);
    // Each run is one iteration: set-based three repetitions, per group one; aggregates only when
    // there is more than one.
    for (auto [name, function, repetitions] : {std::tuple<const char *, BenchFunction, int>{"pos_end_day/set_based", endOfDaySetBased, 3},
                                              std::tuple<const char *, BenchFunction, int>{"pos_end_day/per_group", endOfDayPerGroup, 1}}) {
        benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(name, function);
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(g_smoke ? 1 : repetitions);
        if (!g_smoke && repetitions > 1)
            b->ReportAggregatesOnly(true);
    }
    // Three repetitions each, or one in a smoke run; one_statement runs first and sets the result
    // the service must match.
    for (auto [name, function] : {std::pair{"batch_recount/one_statement", &recountOneStatement}, std::pair{"batch_recount/service", &recountService}}) {
        benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(name, function);
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(g_smoke ? 1 : 3);
        if (!g_smoke)
            b->ReportAggregatesOnly(true);
    }
    configure(benchmark::RegisterBenchmark("member_cards/bare_inserts", memberCardsBare), 1);
    configure(benchmark::RegisterBenchmark("member_cards/generate", memberCardsGenerate), 1);
    configure(benchmark::RegisterBenchmark("recharge/bare_inserts", rechargeBare), 1);
    configure(benchmark::RegisterBenchmark("recharge/batch", rechargeService), 1);
    configure(benchmark::RegisterBenchmark("depreciation/bare_update", depreciationBare), 1);
    configure(benchmark::RegisterBenchmark("depreciation/run", depreciationRun), 1);
    configure(benchmark::RegisterBenchmark("opening_stock/open", openingStockOpen), 1);
    configure(benchmark::RegisterBenchmark("opening_stock/store_bare", openingStockStoreBare), 1);
    configure(benchmark::RegisterBenchmark("opening_stock/store_click", openingStockStoreClick), 1);
    configure(benchmark::RegisterBenchmark("stock_summary/grouped_scan", stockSummaryGroupedScan), 1);
    configure(benchmark::RegisterBenchmark("stock_summary/load", stockSummaryLoad), 1);
    configure(benchmark::RegisterBenchmark("count_sheet/bare", countSheetBare), 1);
    configure(benchmark::RegisterBenchmark("count_sheet/load", countSheetLoad), 1);
    // Long runs: timed once each.
    for (auto [name, function] : {std::pair{"opening_stock/totals", &openingStockTotals}, std::pair{"stock_summary/statement", &stockSummaryStatement}})
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);
    // The import's scratch database and workbook are made before any timing: 500 goods in a smoke
    // run, 100,000 otherwise.
    bench::setUpGoodsImport(*g_db, g_smoke ? 500 : 100000);
    for (auto [name, function] : {std::pair{"goods_import/read_check", &bench::goodsImportReadCheck}, std::pair{"goods_import/write", &bench::goodsImportWrite},
                                  std::pair{"goods_import/total", &bench::goodsImportTotal}})
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(1);

    int benchmarkArgc = int(benchmarkArgs.size());
    // Initialize removes the flags it recognises from the forwarded arguments.
    benchmark::Initialize(&benchmarkArgc, benchmarkArgs.data());
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Released after the runs, since the import benchmarks use g_run until then.
    bench::tearDownGoodsImport();

    const auto &ms = reporter.milliseconds();
    std::printf("\n%-50s %12s %12s %8s %8s\n", "figure", "measured", "baseline", "ratio", "goal");
    // Values come from the reporter's map; a missing measured or baseline time skips the figure.
    for (const Figure &f : Figures) {
        const auto measured = ms.find(f.measured);
        if (measured == ms.end())
            continue;
        // A figure is a ratio to its baseline, or milliseconds when it has none; a goal of 0 is none.
        double value = measured->second;
        QString baselineText;
        if (f.baseline) {
            const auto baseline = ms.find(f.baseline);
            if (baseline == ms.end())
                continue;
            value = measured->second / baseline->second;
            baselineText = QStringLiteral("%1 ms").arg(baseline->second, 9, 'f', 1);
        }
        const QString measuredText = QStringLiteral("%1 ms").arg(measured->second, 9, 'f', f.baseline ? 1 : 2);
        const QString ratioText = f.baseline ? QStringLiteral("%1x").arg(value, 7, 'f', 2) : QString();
        // A SQLite-only goal counts as no goal on other engines.
        const double goal = f.goalOnSqliteOnly && g_db->engine() != Engine::SQLite ? 0.0 : f.goal;
        const QString goalText = goal <= 0 ? QStringLiteral("-") : QStringLiteral("<=%1%2").arg(goal).arg(f.baseline ? "x" : "");
        // Missed only when a goal exists and the value exceeds it: 130 ms against a 100 ms
        // baseline is 1.30, within a 1.3 goal.
        const bool missed = goal > 0 && value > goal;
        std::printf("%-50s %12s %12s %8s %7s%s\n", f.title, qPrintable(measuredText), qPrintable(baselineText), qPrintable(ratioText),
                    qPrintable(goalText), missed ? "  MISSED" : "");
    }
    // Memory goals are fixed: at most 400 bytes per resident row and 300 MB added by the
    // opening-stock sheet.
    std::printf("%-50s %10.0f B %12s %8s %7s%s\n", "Dataset memory per row (resident)", memory.residentPerRow, "", "", "<=400",
                memory.residentPerRow <= 400 ? "" : "  MISSED");
    std::printf("%-50s %10.0f B   (%d rows)\n", "Dataset memory per row (own accounting)", memory.accountedPerRow, memory.rows);
    std::printf("%-50s %9.1f MB %12s %8s %7s%s   (%d rows read)\n", "opening-stock sheet opened: memory added", sheetMemory.megabytes, "", "",
                "<=300", sheetMemory.megabytes <= 300 ? "" : "  MISSED", sheetMemory.rowsRead);
    // The shared Datasets are released while g_db is still open.
    g_goodsList.reset();
    g_goodsTable.reset();
    try {
        // A failure here is printed, but the program still exits with 0.
        g_db->execute(QStringLiteral("DELETE FROM B_GoodsPriceHistory"));
    } catch (const DbError &e) {
        std::fprintf(stderr, "pkbench: %s\n", qUtf8Printable(e.text()));
    }
    g_db.reset();
    return 0;
}
