/*
 * Adapts a grid's model to the report interface by finding each field through the FieldNameRole
 * header of the columns, ignoring case. Every per-field read goes through columnOf first. The view
 * is held by a QPointer, so once it is gone columnOf finds no column and the counts come back
 * empty. rowCount runs readAll before counting, so a paged model has read all its rows by the time
 * a report walks them.
 */
#include "modelreportsource.h"

#include "core/datasetmodel.h"

#include <QAbstractItemView>

ModelReportSource::ModelReportSource(QAbstractItemView *view, std::function<void()> readAll)
    : m_view(view)
    , m_readAll(std::move(readAll))
{
}

QStringList ModelReportSource::fieldNames() const
{
    QStringList names;
    const QAbstractItemModel *model = m_view ? m_view->model() : nullptr;
    for (int c = 0; model && c < model->columnCount(); ++c)
        names << model->headerData(c, Qt::Horizontal, pk::DatasetModel::FieldNameRole).toString();
    return names;
}

int ModelReportSource::columnOf(const QString &field) const
{
    const QAbstractItemModel *model = m_view ? m_view->model() : nullptr;
    for (int c = 0; model && c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal, pk::DatasetModel::FieldNameRole).toString().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QString ModelReportSource::caption(const QString &field) const
{
    const int column = columnOf(field);
    // An unknown field serves as its own caption; a known one takes the column's DisplayRole
    // header.
    return column < 0 ? field : m_view->model()->headerData(column, Qt::Horizontal).toString();
}

int ModelReportSource::rowCount() const
{
    if (!m_view || !m_view->model())
        return 0;
    // Runs before rowCount is read, so the count includes the rows readAll brings in.
    if (m_readAll)
        m_readAll();
    return m_view->model()->rowCount();
}

int ModelReportSource::currentRow() const
{
    return m_view && m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
}

QVariant ModelReportSource::value(int row, const QString &field) const
{
    const int column = columnOf(field);
    if (column < 0)
        return QVariant();
    const QModelIndex index = m_view->model()->index(row, column);
    const QVariant stored = index.data(StoredValueRole);
    // StoredValueRole comes first so that reports add up the stored value (a Money in the stock
    // models); a model without that role falls back to the edit value.
    return stored.isValid() ? stored : index.data(Qt::EditRole);
}

QString ModelReportSource::text(int row, const QString &field) const
{
    const int column = columnOf(field);
    return column < 0 ? QString() : m_view->model()->index(row, column).data(Qt::DisplayRole).toString();
}
