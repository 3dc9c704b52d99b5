#pragma once

#include "core/datasetmodel.h"
#include "core/dberror.h"
#include "services/stock/openingstock.h"
#include "services/stock/openingstocksheet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

#include <vector>

// The opening-stock sheet in a grid. Rows are read a page at a time as the grid scrolls
// down, so that a chain's millions of rows never sit in memory; the number of rows and the
// footer's total come from the database. Typed quantities stay in this cache, shown in
// place of the stored ones whatever the conditions or the order, until they are saved or
// dropped.
class OpeningStockModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit OpeningStockModel(pk::Database &db, QObject *parent = nullptr);

    pk::OpeningStockSheet &sheet() { return m_sheet; }
    const QList<pk::GridColumn> &columns() const { return m_columns; }

    // Reads the sheet again under its conditions and order: its totals and at least
    // `rows` rows (a page when 0). Throws DbError; the rows shown stay then.
    void reload(int rows = 0);
    // Reads every row that is not read yet (for prints and exports).
    void fetchAll();
    // The rows under the conditions, read or not, and whether they are all counted yet: a
    // chain's sheet is counted a part at a time while the window stays in use.
    qint64 totalRows() const { return m_totals.rows; }
    bool totalsKnown() const { return !m_counting; }
    const pk::OpeningStockRow &row(int row) const { return m_rows.at(size_t(row)); }

    bool hasChanges() const { return !m_changes.isEmpty(); }
    QList<pk::OpeningStock::Change> changes() const;
    void dropChanges();

    // The quantity a row shows: typed, or as read.
    std::optional<pk::Money> quantity(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Typing a quantity: a number, never below zero (quantityRefused, and 0 is kept).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Orders the sheet by a column and reads it again from its top.
    void sort(int column, Qt::SortOrder order) override;

Q_SIGNALS:
    void quantityRefused();
    // The number of rows or the footer's total changed.
    void totalsChanged();
    // Reading more rows failed; the grid keeps what it has.
    void readFailed(const pk::DbError &error);

private:
    struct Change
    {
        std::optional<pk::Money> original;
        pk::Money quantity;
        qint64 rowVersion = 0;
    };
    int fieldColumn(QStringView field) const;
    void readPage();
    pk::Money footerTotal() const;
    // Counts parts of the sheet for about `budget` milliseconds, then goes on later.
    void countTotals(int budget);

    pk::OpeningStockSheet m_sheet;
    QList<pk::GridColumn> m_columns;
    std::vector<pk::OpeningStockRow> m_rows;
    bool m_atEnd = true;
    pk::OpeningStockSheet::Totals m_totals;
    std::optional<pk::OpeningStockSheet::Key> m_countedUpTo;
    bool m_counting = false;
    int m_part = 0; // rows the next part counts
    int m_reloads = 0; // a part counted for an earlier reload is not added
    QHash<qint64, Change> m_changes;
    // The changed rows that the current conditions keep: their changes count in the footer.
    QSet<qint64> m_changesShown;
};
