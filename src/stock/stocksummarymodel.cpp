/*
 * Lays out the stock summary's columns from its stores and shows one of its two line lists,
 * filtered by total quantity and sorted in memory. m_rows holds indices into that list. setSummary
 * rebuilds both columns and rows, while setShown and sort rebuild only the rows. Each cell's value
 * is picked by the column's Figure, formatted with the column's format, or masked when costs are
 * hidden and the column is a cost. Footers are summed in one pass over the rows shown and cached
 * until the rows or columns change.
 */
#include "stocksummarymodel.h"

#include "modelreportsource.h"

#include "core/columnlayout.h"
#include "core/datasetmodel.h"

#include <algorithm>

using namespace pk;

namespace {

QVariant moneyValue(const std::optional<Money> &money)
{
    // An empty figure gives an invalid variant, so the cell shows nothing and sorts first.
    return money ? QVariant::fromValue(*money) : QVariant();
}

bool isNumber(StockSummaryModel::Figure figure)
{
    using F = StockSummaryModel::Figure;
    switch (figure) {
    case F::GoodsId:
    case F::Barcode:
    case F::GoodsName:
    case F::Unit:
    case F::Specification:
    case F::Image1:
    case F::Image2:
        return false;
    default:
        return true;
    }
}

// Empty values first, then numbers by size and texts in code order.
bool lessThan(const QVariant &a, const QVariant &b)
{
    // An empty value sorts before any value, and two empty values are equal, so stable_sort keeps
    // their order.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (a.metaType() == QMetaType::fromType<Money>())
        return a.value<Money>() < b.value<Money>();
    // Texts are compared by QString's operator<, which is UTF-16 code order.
    return a.toString() < b.toString();
}

} // namespace

StockSummaryModel::StockSummaryModel(Page page, QObject *parent)
    : QAbstractTableModel(parent)
    , m_page(page)
{
    buildColumns();
}

const std::vector<StockSummary::Line> &StockSummaryModel::lines() const
{
    // Before a summary is loaded, both pages show no lines.
    static const std::vector<StockSummary::Line> none;
    if (!m_summary)
        return none;
    // The base-units page shows the goods lines and the other page shows the units lines.
    return m_page == Page::BaseUnits ? m_summary->goods : m_summary->units;
}

void StockSummaryModel::buildColumns()
{
    using F = Figure;
    const bool units = m_page == Page::Units;
    const QString totalFormat = QStringLiteral("￥#.##");
    m_columns = {{QStringLiteral("G_ID"), QStringLiteral("编号"), F::GoodsId, 0, 80},
                 {QStringLiteral("G_BarCode"), QStringLiteral("条码"), F::Barcode, 0, 110},
                 {QStringLiteral("G_Name"), QStringLiteral("货品名称"), F::GoodsName, 0, 160},
                 {QStringLiteral("G_Unit"), QStringLiteral("单位"), F::Unit, 0, 40},
                 {QStringLiteral("G_UnitRate"), QStringLiteral("规格"), F::Specification, 0, 60},
                 {QStringLiteral("G_Price"), QStringLiteral("成本价"), F::CostPrice, 0, 60, true, {}, false, true},
                 {QStringLiteral("G_SalePrice"), QStringLiteral("零售价"), F::SalePrice, 0, 60},
                 {QStringLiteral("G_TradePrice"), QStringLiteral("批发价"), F::TradePrice, 0, 60}};
    // A quantity and an amount column for each store, wide enough for a unit's four decimals
    // and a store's amounts; the page of units has no footers there.
    for (int s = 0; m_summary && s < m_summary->stores.size(); ++s) {
        const QString &name = m_summary->stores.at(s).name;
        // The store's index s ties the column to its figures. The quantity has a footer only on
        // the base-units page.
        m_columns.append({name + QStringLiteral("|库存量"), name + QStringLiteral("|库存量"), F::StoreQuantity, s, 56, true, {}, !units});
        // Amounts at the store's cost are marked as cost, so they can be masked.
        m_columns.append({name + QStringLiteral("|库存金额"), name + QStringLiteral("|库存金额"), F::StoreAmount, s, 80, true,
                          QStringLiteral("￥#.#"), !units, true});
    }
    m_columns.append({QStringLiteral("StoreSum"), QStringLiteral("库存总量"), F::TotalQuantity, 0, 70, true, {}, true});
    m_columns.append({QStringLiteral("StoreTotal"), QStringLiteral("库存总金额"), F::TotalCost, 0, 80, true, totalFormat, true, true});
    // Retail total and margin are visible and have footers only on the units page.
    m_columns.append({QStringLiteral("StoreSaleTotal"), QStringLiteral("库存零售金额"), F::TotalRetail, 0, 80, units, totalFormat, units});
    // The margin tells the cost price as well as the cost does.
    m_columns.append({QStringLiteral("MaoLiTotal"), QStringLiteral("库存零售毛利"), F::TotalMargin, 0, 80, units, totalFormat, units, true});
    // Five running totals, cal1sum to cal5sum, with indices 0 to 4 into the line's runningTotals.
    for (int i = 0; i < 5; ++i)
        m_columns.append({QStringLiteral("cal%1sum").arg(i + 1), QStringLiteral("计算字段%1").arg(i + 1), F::RunningTotal, i, 70});
    // Image paths are hidden, with zero width.
    m_columns.append({QStringLiteral("imgPath1"), QStringLiteral("imgPath1"), F::Image1, 0, 0, false});
    m_columns.append({QStringLiteral("imgPath2"), QStringLiteral("imgPath2"), F::Image2, 0, 0, false});
}

void StockSummaryModel::setSummary(std::shared_ptr<const StockSummary> summary)
{
    beginResetModel();
    m_summary = std::move(summary);
    // Columns follow the summary's stores, so they are rebuilt, and an old sort column index may
    // no longer point at the same column.
    buildColumns();
    m_sortColumn = -1;
    rebuildRows();
    endResetModel();
}

void StockSummaryModel::setShown(Shown shown)
{
    if (!m_summary)
        return; // nothing is filtered before the first load
    beginResetModel();
    m_shown = shown;
    rebuildRows();
    endResetModel();
}

void StockSummaryModel::rebuildRows()
{
    m_footers.reset();
    m_rows.clear();
    const std::vector<StockSummary::Line> &all = lines();
    for (int i = 0; i < int(all.size()); ++i) {
        const std::optional<Money> total = all[size_t(i)].totalQuantity();
        // All keeps every line. Otherwise a line needs a total: TotalZero keeps zero totals,
        // TotalNotZero keeps the others, and a line with no total is in neither.
        const bool keep = m_shown == Shown::All || (total && (m_shown == Shown::TotalZero) == total->isZero());
        if (keep)
            m_rows.push_back(i);
    }
    // A sort column of -1 or one out of range leaves the lines in summary order.
    if (m_sortColumn >= 0 && m_sortColumn < m_columns.size()) {
        const Column &column = m_columns.at(m_sortColumn);
        const bool descending = m_sortOrder == Qt::DescendingOrder;
        // Each line's key once, not once per comparison.
        std::vector<QVariant> keys(all.size());
        for (int row : m_rows)
            keys[size_t(row)] = value(all[size_t(row)], column);
        // stable_sort keeps summary order among equal keys; descending swaps the arguments, so
        // equal keys keep that order too.
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](int a, int b) {
            return descending ? lessThan(keys[size_t(b)], keys[size_t(a)]) : lessThan(keys[size_t(a)], keys[size_t(b)]);
        });
    }
}

void StockSummaryModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    // Any column may be given; -1 turns sorting off, because rebuildRows skips it.
    m_sortColumn = column;
    m_sortOrder = order;
    rebuildRows();
    endResetModel();
}

int StockSummaryModel::columnOfField(QStringView field) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void StockSummaryModel::columnsChanged()
{
    // Formats and the cost mask change the footer texts, so the cache is cleared.
    m_footers.reset();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // index(0, 0) is valid only when there are rows.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void StockSummaryModel::setCostHidden(bool hidden)
{
    m_costHidden = hidden;
    columnsChanged();
}

const StockSummary::Line *StockSummaryModel::line(int row) const
{
    // A row maps through m_rows to its line's index in the page's list.
    return row >= 0 && row < rowCount() ? &lines()[size_t(m_rows[size_t(row)])] : nullptr;
}

std::optional<Money> StockSummaryModel::number(const StockSummary::Line &line, const Column &column)
{
    switch (column.figure) {
    case Figure::CostPrice: return line.costPrice;
    case Figure::SalePrice: return line.salePrice;
    case Figure::TradePrice: return line.tradePrice;
    case Figure::StoreQuantity: return line.storeQuantity(column.index);
    case Figure::StoreAmount: return line.storeAmount(column.index);
    case Figure::TotalQuantity: return line.totalQuantity();
    case Figure::TotalCost: return line.totalCost();
    case Figure::TotalRetail: return line.totalRetail();
    case Figure::TotalMargin: return line.totalMargin();
    // For RunningTotal columns, buildColumns sets index to 0 through 4.
    case Figure::RunningTotal: return line.runningTotals[size_t(column.index)];
    default: return std::nullopt;
    }
}

QVariant StockSummaryModel::value(const StockSummary::Line &line, const Column &column) const
{
    switch (column.figure) {
    case Figure::GoodsId: return line.goodsId;
    case Figure::Barcode: return line.barcode;
    case Figure::GoodsName: return line.goodsName;
    case Figure::Unit: return line.unit;
    case Figure::Specification: return line.specification;
    case Figure::Image1: return line.image1;
    case Figure::Image2: return line.image2;
    default: return moneyValue(number(line, column));
    }
}

QString StockSummaryModel::text(const QVariant &value, const Column &column) const
{
    if (!isNumber(column.figure))
        return value.toString();
    // Footers are formatted here as well, so hidden costs are masked in them too.
    const QString format = m_costHidden && column.cost ? columnlayout::Mask : column.format;
    return formatValue(value, FieldKind::Decimal, format);
}

int StockSummaryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StockSummaryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant StockSummaryModel::data(const QModelIndex &index, int role) const
{
    const StockSummary::Line *shown = index.isValid() ? line(index.row()) : nullptr;
    if (!shown || index.column() >= columnCount())
        return QVariant();
    const Column &column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(value(*shown, column), column);
    case Qt::EditRole:
    case StoredValueRole:
        // What a report adds up is what the user may see.
        return m_costHidden && column.cost ? QVariant() : value(*shown, column);
    case Qt::TextAlignmentRole:
        return int((isNumber(column.figure) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant StockSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column &column = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return column.caption;
    case DatasetModel::FieldNameRole:
        return column.field;
    case DatasetModel::FooterRole:
        // footers holds one text per column, so each valid section has its own text.
        return footers().value(section);
    default:
        return QVariant();
    }
}

const QStringList &StockSummaryModel::footers() const
{
    if (m_footers)
        return *m_footers;
    // All footers in one pass over the rows shown: a summary has thousands of rows and a
    // hundred columns, and the footer is painted often.
    std::vector<Money> sums(size_t(m_columns.size()));
    std::vector<int> summed;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).footer)
            summed.push_back(c);
    }
    const std::vector<StockSummary::Line> &all = lines();
    for (int row : m_rows) {
        for (int c : summed)
            sums[size_t(c)] += number(all[size_t(row)], m_columns.at(c)).value_or(Money());
    }
    QStringList texts;
    for (int c = 0; c < m_columns.size(); ++c)
        texts << (m_columns.at(c).footer && m_summary ? text(QVariant::fromValue(sums[size_t(c)]), m_columns.at(c)) : QString());
    // The cache is mutable so that the const headerData can fill it; rebuildRows and
    // columnsChanged clear it.
    m_footers = texts;
    return *m_footers;
}
