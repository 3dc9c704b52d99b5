#pragma once

#include "core/columnlayout.h"
#include "core/datasetmodel.h"

#include <QTableView>

namespace pk {
class AccOption;
}

// The grid of the forms: a table over a result set whose rows follow the set's current
// row, with column titles that sort (none -> ascending -> descending -> ascending), an
// optional footer row (sums, counts, texts) and the looks of the settings record.
class DBGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataset(pk::Dataset *dataset);
    pk::Dataset *dataset() const { return m_dataset; }
    pk::DatasetModel *datasetModel() const { return m_model; }

    // The columns to show, in order; widths and visibility are applied to the view.
    void setColumns(const QList<pk::GridColumn> &columns);
    // The columns of a layout from Dit_Grid (see columnlayout::apply).
    void applyLayout(const QString &listName, const QString &ditFormat, const QSet<QString> &maskedFields = {});
    void saveLayout(const QString &listName);

    // A model other than a result set's (setModel) may show in the grid too: it gives its
    // footers through DatasetModel::FooterRole and sorts by a title through sort().
    void setModel(QAbstractItemModel *model) override;
    // Titles drawn by a header of the form's own (two rows of titles, say), sorting and
    // keeping the footer in place as the grid's own do.
    void setTitleHeader(QHeaderView *header);

    void setTitleSorting(bool enabled) { m_titleSorting = enabled; }
    void setFooterVisible(bool visible);
    void applyLooks(const pk::AccOption &option);

Q_SIGNALS:
    // Enter pressed on a row (double clicks come as QAbstractItemView::doubleClicked).
    void enterPressed();

protected:
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void setUpTitles();
    // The first column shown says "合计" on the footer row when the layout totals a column.
    static void labelTotals(QList<pk::GridColumn> &columns, const QList<int> &displayOrder);
    void sortByTitle(int column);
    void placeFooter();

    pk::Dataset *m_dataset = nullptr;
    pk::DatasetModel *m_model = nullptr;
    int footerHeight() const;

    QWidget *m_footer = nullptr;
    bool m_footerShown = false;
    bool m_placingFooter = false;
    bool m_titleSorting = true;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
    bool m_followingDataset = false;
};
