#include "dbgrid.h"

#include "host/accoption.h"
#include "host/hostservices.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// The footer row under the grid's rows, kept aligned with the columns as they scroll.
class FooterBar : public QWidget
{
public:
    FooterBar(DBGrid *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const QHeaderView *header = m_grid->horizontalHeader();
        // Any model may give footers, through the footer role of its column titles.
        const QAbstractItemModel *model = m_grid->model();
        if (!model)
            return;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(rect().topLeft(), rect().topRight());
        for (int c = 0; c < model->columnCount(); ++c) {
            if (m_grid->isColumnHidden(c))
                continue;
            const QString text = model->headerData(c, Qt::Horizontal, pk::DatasetModel::FooterRole).toString();
            if (text.isEmpty())
                continue;
            const QRect cell(header->sectionViewportPosition(c), 0, header->sectionSize(c), height());
            painter.setPen(palette().color(QPalette::WindowText));
            const bool right = model->index(0, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
            painter.drawText(cell.adjusted(4, 0, -4, 0), (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
        }
    }

private:
    DBGrid *m_grid;
};

// Yes/no cells show their box only; the "√" of their text is for prints and exports.
class CheckBoxOnlyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::CheckStateRole).isValid()) {
            option->text.clear();
            option->features &= ~QStyleOptionViewItem::HasDisplay;
        }
    }
};

} // namespace

DBGrid::DBGrid(QWidget *parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new CheckBoxOnlyDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    m_footer = new FooterBar(this);
    m_footer->hide();
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    setUpTitles();
}

void DBGrid::setUpTitles()
{
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(true); // the columns fill the grid's width
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::sortByTitle);
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
}

void DBGrid::setTitleHeader(QHeaderView *header)
{
    setHorizontalHeader(header);
    setUpTitles();
}

void DBGrid::setModel(QAbstractItemModel *model)
{
    if (QTableView::model())
        disconnect(QTableView::model(), nullptr, m_footer, nullptr);
    QTableView::setModel(model);
    if (!model)
        return;
    const auto repaint = [this] { m_footer->update(); };
    connect(model, &QAbstractItemModel::modelReset, m_footer, repaint);
    connect(model, &QAbstractItemModel::layoutChanged, m_footer, repaint);
    connect(model, &QAbstractItemModel::rowsInserted, m_footer, repaint);
    connect(model, &QAbstractItemModel::rowsRemoved, m_footer, repaint);
    connect(model, &QAbstractItemModel::dataChanged, m_footer, repaint);
    connect(model, &QAbstractItemModel::headerDataChanged, m_footer, repaint);
}

void DBGrid::setDataset(pk::Dataset *dataset)
{
    m_dataset = dataset;
    // While the set changes its rows, the view moves its current index by itself; that
    // must not move the set. Connected before the model, so that it holds from the start.
    for (auto signal : {&pk::Dataset::rowAboutToBeInserted, &pk::Dataset::rowAboutToBeRemoved})
        connect(dataset, signal, this, [this] { m_followingDataset = true; });
    connect(dataset, &pk::Dataset::viewAboutToBeReset, this, [this] { m_followingDataset = true; });
    m_model = new pk::DatasetModel(dataset, this);
    for (auto signal : {&pk::Dataset::rowInserted, &pk::Dataset::rowRemoved})
        connect(dataset, signal, this, [this] { m_followingDataset = false; });
    setModel(m_model);
    // The grid's current row is the result set's current row, both ways.
    connect(dataset, &pk::Dataset::currentChanged, this, [this](int row) {
        if (m_followingDataset || row < 0 || row >= m_model->rowCount())
            return;
        const int column = std::max(0, currentIndex().column());
        m_followingDataset = true;
        setCurrentIndex(m_model->index(row, column));
        m_followingDataset = false;
    });
    connect(dataset, &pk::Dataset::viewReset, this, [this] {
        m_footer->update();
        if (m_dataset->currentRow() >= 0 && m_model->columnCount() > 0)
            setCurrentIndex(m_model->index(m_dataset->currentRow(), std::max(0, currentIndex().column())));
        m_followingDataset = false;
    });
    for (auto signal : {&pk::Dataset::rowChanged, &pk::Dataset::rowInserted, &pk::Dataset::rowRemoved})
        connect(dataset, signal, m_footer, [this] { m_footer->update(); });
    // New columns reset the model, and with it the view's current row; left so, the next
    // focus on the grid would make the first row the result set's current row.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_dataset->isOpen() || m_dataset->currentRow() < 0 || m_dataset->currentRow() >= m_model->rowCount() || m_model->columnCount() == 0)
            return;
        const QScopedValueRollback<bool> following(m_followingDataset, true);
        setCurrentIndex(m_model->index(m_dataset->currentRow(), 0));
    });
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_followingDataset || !m_dataset || !current.isValid() || current.row() == m_dataset->currentRow())
        return;
    m_followingDataset = true;
    m_dataset->setCurrentRow(current.row());
    m_followingDataset = false;
    // The move may have been answered by writing or dropping rows: show where the set really is.
    if (m_dataset->currentRow() >= 0 && m_dataset->currentRow() != current.row())
        setCurrentIndex(m_model->index(m_dataset->currentRow(), current.column()));
}

void DBGrid::setColumns(const QList<pk::GridColumn> &columns)
{
    m_model->setColumns(columns);
    for (int c = 0; c < columns.size(); ++c) {
        setColumnHidden(c, !columns.at(c).visible);
        if (columns.at(c).width > 0)
            setColumnWidth(c, columns.at(c).width);
    }
    setFooterVisible(std::any_of(columns.begin(), columns.end(), [](const pk::GridColumn &c) { return c.footer != pk::FooterKind::None; }));
}

void DBGrid::applyLayout(const QString &listName, const QString &ditFormat, const QSet<QString> &maskedFields)
{
    QList<pk::GridColumn> available = m_model->columns();
    if (available.isEmpty() && m_dataset && m_dataset->isOpen()) {
        for (int f = 0; f < m_dataset->fieldCount(); ++f)
            available << pk::GridColumn{m_dataset->fieldName(f), m_dataset->fieldName(f)};
    }
    const QList<pk::columnlayout::AppliedColumn> applied =
        pk::columnlayout::apply(pk::host().DBCon(), listName, available, ditFormat, maskedFields);
    // The final order: columns with a place take it (the next free one on a collision), the
    // others fill the gaps in their own order. Then placed from the left, so that no move
    // disturbs a column already in place.
    const int count = int(applied.size());
    QList<int> order(count, -1);
    for (int c = 0; c < count; ++c) {
        int place = applied.at(c).position - 1; // layouts count places from 1
        if (place < 0 || place >= count)
            continue;
        while (place < count && order.at(place) >= 0)
            ++place;
        if (place < count)
            order[place] = c;
    }
    int gap = 0;
    for (int c = 0; c < count; ++c) {
        if (order.contains(c))
            continue;
        while (order.at(gap) >= 0)
            ++gap;
        order[gap] = c;
    }
    QList<pk::GridColumn> columns;
    for (const auto &a : applied)
        columns << a.column;
    labelTotals(columns, order);
    setColumns(columns);
    for (int place = 0; place < count; ++place)
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(order.at(place)), place);
}

void DBGrid::labelTotals(QList<pk::GridColumn> &columns, const QList<int> &displayOrder)
{
    const auto has = [&columns](pk::FooterKind kind) {
        return std::any_of(columns.begin(), columns.end(), [kind](const pk::GridColumn &c) { return c.footer == kind; });
    };
    // A grid already labelled (by its form, or by an earlier layout) keeps its label.
    if (!has(pk::FooterKind::Sum) || has(pk::FooterKind::Text))
        return;
    for (const int c : displayOrder) {
        if (!columns.at(c).visible)
            continue;
        if (columns.at(c).footer == pk::FooterKind::None) {
            columns[c].footer = pk::FooterKind::Text;
            columns[c].footerText = QStringLiteral("合计");
        }
        return;
    }
}

void DBGrid::saveLayout(const QString &listName)
{
    QList<std::pair<QString, int>> columns;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        columns << std::pair{m_model->column(logical).field, columnWidth(logical)};
    }
    pk::columnlayout::save(pk::host().DBCon(), listName, columns);
}

void DBGrid::setFooterVisible(bool visible)
{
    m_footerShown = visible;
    m_footer->setVisible(visible);
    updateGeometries();
}

int DBGrid::footerHeight() const
{
    return m_footerShown ? fontMetrics().height() + 8 : 0;
}

// The table gives the viewport margins for its headers; the footer row takes the bottom
// one. The table's own pass resets it, so the pass runs guarded and the margin and the
// extra scroll room (to bring the last row clear of the footer) are set after it.
void DBGrid::updateGeometries()
{
    if (!m_footer) { // still being built
        QTableView::updateGeometries();
        return;
    }
    if (m_placingFooter)
        return;
    const QScopedValueRollback<bool> placing(m_placingFooter, true);
    QTableView::updateGeometries();
    const QMargins margins = viewportMargins();
    setViewportMargins(margins.left(), margins.top(), margins.right(), footerHeight());
    if (m_footerShown && model() && model()->rowCount() > 0) {
        QScrollBar *bar = verticalScrollBar();
        if (bar->maximum() > 0)
            bar->setMaximum(bar->maximum() + footerHeight());
    }
    placeFooter();
}

void DBGrid::placeFooter()
{
    const QRect area = viewport()->geometry();
    m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), footerHeight());
}

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFooter();
}

void DBGrid::applyLooks(const pk::AccOption &option)
{
    if (option.gridRowHeight() > 0)
        verticalHeader()->setDefaultSectionSize(option.gridRowHeight());
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; color: %2; padding: 3px; "
                                                     "border: 0px; border-right: 1px solid #b8c4d4; border-bottom: 1px solid #b8c4d4; }")
                                          .arg(option.fixedColor().name(), option.titleColor().name()));
    setAlternatingRowColors(option.alternateRows());
    QPalette p = palette();
    p.setColor(QPalette::AlternateBase, option.alternateRows() ? option.alternateColor() : QColor(Qt::white));
    setPalette(p);
}

void DBGrid::sortByTitle(int column)
{
    const bool ofDataset = m_dataset && model() == m_model;
    if (!m_titleSorting || !model() || column < 0 || column >= model()->columnCount() || (ofDataset && !m_dataset->isOpen()))
        return;
    // none -> ascending -> descending -> ascending ...; another column starts again.
    m_sortDescending = column == m_sortColumn && !m_sortDescending;
    m_sortColumn = column;
    if (ofDataset) {
        const QString field = m_model->column(column).field;
        m_dataset->setSort(m_sortDescending ? field + QStringLiteral(" DESC") : field);
    } else {
        // A model of the form's own sorts itself.
        model()->sort(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
