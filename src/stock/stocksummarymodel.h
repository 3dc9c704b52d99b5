#pragma once

#include "services/stock/stocksummary.h"

#include <QAbstractTableModel>

#include <memory>
#include <optional>

// One page of the stock summary in a grid: the goods in their base unit, or the units of
// the goods sold in several. Columns are laid out from the summary (a quantity and an
// amount column for each store, titled "store|库存量" and "store|库存金额"); rows are
// filtered by their total and sorted here, and the footer sums what is shown.
class StockSummaryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Page { BaseUnits, Units };
    enum class Shown { All, TotalNotZero, TotalZero };

    // What a column shows of a line.
    enum class Figure {
        GoodsId, Barcode, GoodsName, Unit, Specification, CostPrice, SalePrice, TradePrice,
        StoreQuantity, StoreAmount, TotalQuantity, TotalCost, TotalRetail, TotalMargin, RunningTotal, Image1, Image2
    };
    struct Column
    {
        QString field;
        QString caption;
        Figure figure{};
        int index = 0; // the store of a store column, the running total (0..4) of RunningTotal
        int width = 0;
        bool visible = true;
        QString format{};
        bool footer = false;
        bool cost = false; // masked for users who may not see cost prices
    };

    explicit StockSummaryModel(Page page, QObject *parent = nullptr);

    Page page() const { return m_page; }
    // Shows a summary (shared by both pages), with the columns of its stores.
    void setSummary(std::shared_ptr<const pk::StockSummary> summary);
    bool hasSummary() const { return m_summary != nullptr; }
    void setShown(Shown shown);

    QList<Column> &columns() { return m_columns; }
    int columnOfField(QStringView field) const;
    // Call after changing the columns' captions, formats or visibility.
    void columnsChanged();
    // Cost prices and amounts at cost show "*******" (and so do their footers).
    void setCostHidden(bool hidden);

    // The line shown in a row, or null.
    const pk::StockSummary::Line *line(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    const std::vector<pk::StockSummary::Line> &lines() const;
    void buildColumns();
    void rebuildRows();
    // A number column's figure of a line, or nothing (also for the text columns).
    static std::optional<pk::Money> number(const pk::StockSummary::Line &line, const Column &column);
    QVariant value(const pk::StockSummary::Line &line, const Column &column) const;
    QString text(const QVariant &value, const Column &column) const;
    const QStringList &footers() const;

    Page m_page;
    std::shared_ptr<const pk::StockSummary> m_summary;
    QList<Column> m_columns;
    std::vector<int> m_rows; // lines shown, in order
    Shown m_shown = Shown::All;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_costHidden = false;
    mutable std::optional<QStringList> m_footers;
};
