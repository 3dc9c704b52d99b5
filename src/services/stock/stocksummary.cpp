#include "stocksummary.h"

#include "core/database.h"
#include "core/rowreader.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace pk {

namespace {

const Money One = Money::fromUnits(Money::Scale);

// Goods and stores are looked up by the bytes of their codes as the engine hands them over,
// without making a string of each.
struct CodeHash
{
    using is_transparent = void;
    size_t operator()(std::string_view code) const { return std::hash<std::string_view>{}(code); }
};
using CodeIndex = std::unordered_map<std::string, int, CodeHash, std::equal_to<>>;

std::string_view bytesOf(const Cell &cell)
{
    return cell.type == Cell::Type::Text ? std::string_view(cell.data, size_t(cell.size)) : std::string_view();
}

QString textOf(const Cell &cell)
{
    return cell.type == Cell::Type::Text ? QString::fromUtf8(cell.data, cell.size) : QString();
}

// Decimals come as text from both engines; an expression written into an SQLite column may
// still come as a number.
std::optional<Money> moneyOf(const Cell &cell)
{
    switch (cell.type) {
    case Cell::Type::Text:
        return Money::parse(QLatin1StringView(cell.data, cell.size));
    case Cell::Type::Integer:
        return Money::fromUnits(cell.integer * Money::Scale);
    case Cell::Type::Real:
        return Money::fromDouble(cell.real);
    default:
        return std::nullopt;
    }
}

} // namespace

void stopGoods(Database &db, const QString &goodsId)
{
    db.execute(QStringLiteral("UPDATE B_Goods SET isStop = 1 WHERE G_ID = ?"), {goodsId});
}

std::optional<Money> scaledQuotient(Money numerator, Money factor, Money divisor)
{
    if (divisor.isZero())
        return std::nullopt;
    // In ten-thousandths: (n / S) × (f / S) ÷ (d / S) × S = n × f ÷ d.
    const __int128 product = __int128(numerator.units()) * factor.units();
    const __int128 d = divisor.units();
    __int128 quotient = product / d;
    const __int128 remainder = product % d;
    const __int128 twice = (remainder < 0 ? -remainder : remainder) * 2;
    if (twice >= (d < 0 ? -d : d))
        quotient += ((product < 0) != (d < 0)) ? -1 : 1;
    return Money::fromUnits(qint64(quotient));
}

std::optional<Money> StockSummary::Line::inLineUnit(Money quantity, std::optional<Money> factor, bool rounded) const
{
    if (!factor)
        return std::nullopt;
    if (!inUnit)
        return quantity.multipliedBy(*factor);
    if (!rate)
        return std::nullopt;
    std::optional<Money> value = scaledQuotient(quantity, *factor, *rate);
    if (value && rounded)
        value = value->rounded(2);
    return value;
}

std::optional<Money> StockSummary::Line::storeQuantity(int store) const
{
    return inLineUnit(stock.at(size_t(store)), One, false);
}

std::optional<Money> StockSummary::Line::storeAmount(int store) const
{
    return inLineUnit(stock.at(size_t(store)), costPrice, false);
}

std::optional<Money> StockSummary::Line::totalQuantity() const
{
    return inLineUnit(total, One, true);
}

std::optional<Money> StockSummary::Line::totalCost() const
{
    return inLineUnit(total, costPrice, true);
}

std::optional<Money> StockSummary::Line::totalRetail() const
{
    return inLineUnit(total, salePrice, true);
}

std::optional<Money> StockSummary::Line::totalMargin() const
{
    if (!salePrice || !costPrice)
        return std::nullopt;
    return inLineUnit(total, *salePrice - *costPrice, true);
}

StockSummary StockSummaryReader::read(const QString &storeId, const listquery::Predicate &goodsFilter) const
{
    StockSummary summary;

    // The stores that get columns.
    QString storeSql = QStringLiteral("SELECT StoreID, S_Name FROM B_Store");
    QVariantList storeParams;
    if (!storeId.isEmpty()) {
        storeSql += QStringLiteral(" WHERE StoreID = ?");
        storeParams << storeId;
    }
    CodeIndex storeIndex;
    for (auto rows = RowReader::run(m_db, storeSql + QStringLiteral(" ORDER BY StoreID"), storeParams); rows->next();) {
        storeIndex.emplace(std::string(bytesOf(rows->cell(0))), int(summary.stores.size()));
        summary.stores.append({textOf(rows->cell(0)), textOf(rows->cell(1))});
    }

    // The goods in use. A goods item without a costing method is in use too: only those
    // valued one by one (Cal_ID 2) are left out.
    QString goodsWhere = QStringLiteral(" WHERE G.isStop = 0 AND (G.Cal_ID IS NULL OR G.Cal_ID <> 2)");
    if (!goodsFilter.isEmpty())
        goodsWhere += QStringLiteral(" AND (%1)").arg(goodsFilter.sql);
    std::vector<StockSummary::Line> goods;
    CodeIndex goodsIndex;
    {
        auto rows = RowReader::run(m_db,
                                   QStringLiteral("SELECT G.G_ID, G.G_Name, G.G_Unit, G.G_BarCode, G.imgPath1, G.imgPath2, G.G_UnitRate, "
                                                  "G.G_Price, G.G_SalePrice, G.G_TradePrice FROM B_Goods G%1 ORDER BY G.G_ID")
                                       .arg(goodsWhere),
                                   goodsFilter.params);
        while (rows->next()) {
            StockSummary::Line line;
            line.goodsId = textOf(rows->cell(0));
            line.goodsName = textOf(rows->cell(1));
            line.unit = textOf(rows->cell(2));
            line.barcode = textOf(rows->cell(3));
            line.image1 = textOf(rows->cell(4));
            line.image2 = textOf(rows->cell(5));
            line.specification = textOf(rows->cell(6));
            line.costPrice = moneyOf(rows->cell(7));
            line.salePrice = moneyOf(rows->cell(8));
            line.tradePrice = moneyOf(rows->cell(9));
            line.rate = One;
            line.stock.assign(size_t(summary.stores.size()), Money());
            goodsIndex.emplace(std::string(bytesOf(rows->cell(0))), int(goods.size()));
            goods.push_back(std::move(line));
        }
    }

    // One pass over the stock rows, however many stores there are: every row adds to its
    // goods item's totals and, in a store that has columns, gives that store's quantity.
    // Narrowed goods are picked out by the database; all of them are simply read.
    std::vector<bool> stocked(goods.size(), false);
    const QString narrowed = goodsFilter.isEmpty() ? QString() : QStringLiteral(" WHERE G_ID IN (SELECT G.G_ID FROM B_Goods G%1)").arg(goodsWhere);
    if (m_db.engine() == Engine::PostgreSQL) {
        // Sending five million rows one by one costs PostgreSQL three times the scan itself:
        // it groups them by goods item and packs each item's store quantities into one text,
        // "quantity=store" joined by \x01 (a quantity never holds "=", a code no \x01).
        auto rows = RowReader::run(m_db,
                                   QStringLiteral("SELECT G_ID, SUM(S_Sum), SUM(cal1sum), SUM(cal2sum), SUM(cal3sum), SUM(cal4sum), SUM(cal5sum), "
                                                  "string_agg(S_Sum || '=' || StoreID, chr(1)) FILTER (WHERE S_Sum <> 0) "
                                                  "FROM S_StoreGoodsSum%1 GROUP BY G_ID")
                                       .arg(narrowed),
                                   goodsFilter.params);
        while (rows->next()) {
            const auto found = goodsIndex.find(bytesOf(rows->cell(0)));
            if (found == goodsIndex.end())
                continue;
            StockSummary::Line &line = goods[size_t(found->second)];
            stocked[size_t(found->second)] = true;
            line.total = moneyOf(rows->cell(1)).value_or(Money());
            for (int i = 0; i < 5; ++i)
                line.runningTotals[size_t(i)] = moneyOf(rows->cell(2 + i)).value_or(Money());
            const std::string_view packed = bytesOf(rows->cell(7));
            for (size_t from = 0; from < packed.size();) {
                size_t to = packed.find('\x01', from);
                if (to == std::string_view::npos)
                    to = packed.size();
                const std::string_view entry = packed.substr(from, to - from);
                from = to + 1;
                const size_t equals = entry.find('=');
                if (equals == std::string_view::npos)
                    continue;
                if (const auto store = storeIndex.find(entry.substr(equals + 1)); store != storeIndex.end())
                    line.stock[size_t(store->second)] =
                        Money::parse(QLatin1StringView(entry.data(), qsizetype(equals))).value_or(Money());
            }
        }
    } else {
        // SQLite hands its decimals over as the text they are kept as, in the program's own
        // process: reading the rows is cheaper than having them grouped.
        auto rows = RowReader::run(
            m_db, QStringLiteral("SELECT G_ID, StoreID, S_Sum, cal1sum, cal2sum, cal3sum, cal4sum, cal5sum FROM S_StoreGoodsSum%1").arg(narrowed),
            goodsFilter.params);
        while (rows->next()) {
            const auto found = goodsIndex.find(bytesOf(rows->cell(0)));
            if (found == goodsIndex.end())
                continue;
            StockSummary::Line &line = goods[size_t(found->second)];
            stocked[size_t(found->second)] = true;
            const Money quantity = moneyOf(rows->cell(2)).value_or(Money());
            line.total += quantity;
            for (int i = 0; i < 5; ++i)
                line.runningTotals[size_t(i)] += moneyOf(rows->cell(3 + i)).value_or(Money());
            if (const auto store = storeIndex.find(bytesOf(rows->cell(1))); store != storeIndex.end())
                line.stock[size_t(store->second)] = quantity;
        }
    }
    // Goods without any stock row are not listed.
    for (size_t i = 0; i < goods.size(); ++i) {
        if (stocked[i])
            summary.goods.push_back(std::move(goods[i]));
    }
    goodsIndex.clear();
    for (size_t i = 0; i < summary.goods.size(); ++i)
        goodsIndex.emplace(summary.goods[i].goodsId.toStdString(), int(i));

    // The units of the goods sold in more than one, the base unit first.
    auto units = RowReader::run(m_db, QStringLiteral("SELECT BG.G_ID, BG.G_Unit, BG.G_BarCode, BG.G_UnitRate, BG.Rate, BG.G_Price, "
                                                     "BG.G_SalePrice, BG.G_TradePrice FROM B_GoodsCodeBar BG "
                                                     "WHERE BG.G_ID IN (SELECT G_ID FROM B_GoodsCodeBar GROUP BY G_ID HAVING COUNT(*) > 1) "
                                                     "ORDER BY BG.G_ID, BG.isBase DESC, BG.C_ID"),
                                  {});
    while (units->next()) {
        const auto found = goodsIndex.find(bytesOf(units->cell(0)));
        if (found == goodsIndex.end())
            continue;
        StockSummary::Line line = summary.goods[size_t(found->second)];
        line.inUnit = true;
        line.unit = textOf(units->cell(1));
        line.barcode = textOf(units->cell(2));
        line.specification = textOf(units->cell(3));
        line.rate = moneyOf(units->cell(4));
        if (line.rate && line.rate->isZero())
            line.rate.reset();
        line.costPrice = moneyOf(units->cell(5));
        line.salePrice = moneyOf(units->cell(6));
        line.tradePrice = moneyOf(units->cell(7));
        summary.units.push_back(std::move(line));
    }
    return summary;
}

} // namespace pk
