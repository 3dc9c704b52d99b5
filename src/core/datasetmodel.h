#pragma once

#include <QColor>

#include <functional>

#include "dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace pk {

// What a grid shows under a column.
enum class FooterKind { None, Sum, Count, Text };

// One column of a grid over a Dataset, as a column layout or a form declares it.
struct GridColumn
{
    QString field;
    QString caption;
    int width = 0;              // pixels; 0 leaves the view's own width
    bool visible = true;
    QString displayFormat{};    // number mask ("￥#.00", "#0.00", "*******"), or empty
    FooterKind footer = FooterKind::None;
    QString footerText{};       // for FooterKind::Text
    bool editable = false;      // the cell can be typed into (editable grids only)
};

// The item model of the grids: one row per row of the dataset's view, one column per
// GridColumn. Display text follows each column's format; bit fields show as check
// marks; footers (sums, counts, texts) are computed on demand and cached.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role { FooterRole = Qt::UserRole + 1, FieldNameRole };

    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }

    // Without columns set, every field of the dataset is a column captioned by its name.
    void setColumns(const QList<GridColumn> &columns);
    // The text colour of a row (in view order); an invalid colour keeps the grid's own.
    void setRowColor(std::function<QColor(int row)> color) { m_rowColor = std::move(color); }
    const QList<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    int columnOfField(QStringView field) const;
    void setDisplayFormat(int column, const QString &format);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Editing a cell makes its row current and changes the field there.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The text a user sees in a cell, as the grid, the exports and the prints show it.
    QString displayText(int row, int column) const;
    QString footerText(int column) const;

private:
    std::function<QColor(int row)> m_rowColor;
    void rebuildFieldMap();
    void invalidateFooters();

    QPointer<Dataset> m_dataset;
    QList<GridColumn> m_columns;
    QList<int> m_fieldOfColumn;
    mutable QList<std::optional<QString>> m_footerCache;
};

// Text of a value under a display format, shared by grids, exports and reports.
QString formatValue(const QVariant &value, FieldKind kind, const QString &displayFormat);

} // namespace pk
