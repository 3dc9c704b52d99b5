#pragma once

#include "core/listquery.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace pk {

class Database;

// The stock of the goods in use (not stopped, not valued one by one), each with its total
// over all stores, its value and margin and its five running totals, and its quantity in
// each store chosen; and the same for each unit of the goods sold in more than one unit.
struct StockSummary
{
    struct Store
    {
        QString id;
        QString name;
    };

    // One row of the summary: a goods item in its base unit, or in one of its units.
    struct Line
    {
        QString goodsId;
        QString goodsName;
        QString unit;
        QString barcode;
        QString specification;
        QString image1;
        QString image2;
        std::optional<Money> costPrice;
        std::optional<Money> salePrice;
        std::optional<Money> tradePrice;
        bool inUnit = false;       // a line of a unit other than the base unit's page
        std::optional<Money> rate; // base units in the line's unit (1 for the base unit)
        std::vector<Money> stock;  // base units in each store chosen (0 without a stock row)
        Money total;               // base units over all stores
        std::array<Money, 5> runningTotals{};

        // The figures the worksheet shows, in the line's unit. A unit line divides by its
        // rate (nothing without one) and rounds its totals to two places, as the stock
        // lists always have; a line shows nothing where a price it needs is missing.
        std::optional<Money> storeQuantity(int store) const;
        std::optional<Money> storeAmount(int store) const;
        std::optional<Money> totalQuantity() const;
        std::optional<Money> totalCost() const;   // StoreTotal
        std::optional<Money> totalRetail() const; // StoreSaleTotal
        std::optional<Money> totalMargin() const; // MaoLiTotal

    private:
        // quantity × factor in the line's unit.
        std::optional<Money> inLineUnit(Money quantity, std::optional<Money> factor, bool rounded) const;
    };

    QList<Store> stores;       // the stores that get columns, in code order
    std::vector<Line> goods;   // one line per goods item, in code order
    std::vector<Line> units;   // one line per unit of the goods with several, in code order
};

// Reads the stock summary in one pass over the stock rows, whatever the number of stores.
class StockSummaryReader
{
public:
    explicit StockSummaryReader(Database &db) : m_db(db) {}

    // `storeId` chooses the one store that gets columns (empty: every store); `goodsFilter`
    // narrows the goods, on B_Goods columns with the alias G. Throws DbError.
    StockSummary read(const QString &storeId, const listquery::Predicate &goodsFilter) const;

private:
    Database &m_db;
};

// Marks a goods item stopped (B_Goods.isStop): the summaries and sheets leave it out.
void stopGoods(Database &db, const QString &goodsId);

// numerator × factor ÷ divisor, rounded half away from zero to four places; nothing when
// the divisor is zero.
std::optional<Money> scaledQuotient(Money numerator, Money factor, Money divisor);

} // namespace pk
