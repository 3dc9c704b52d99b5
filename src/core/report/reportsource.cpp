/*
 * Adapts a Dataset, and optionally its DatasetModel, to the ReportSource interface, and keeps one
 * process-wide active report that ActiveReportScope swaps in and restores. Rows and values come
 * from the dataset. Captions and display formats come from the model's column for the field, when
 * the model is set and has that column. A missing or closed dataset reads as no fields and no
 * rows.
 */
#include "reportsource.h"

#include "../dataset.h"
#include "../datasetmodel.h"

namespace pk::report {

DatasetReportSource::DatasetReportSource(const Dataset *dataset, const DatasetModel *model)
    : m_dataset(dataset)
    , m_model(model)
{
}

QStringList DatasetReportSource::fieldNames() const
{
    QStringList names;
    if (m_dataset && m_dataset->isOpen()) {
        for (int f = 0; f < m_dataset->fieldCount(); ++f)
            names << m_dataset->fieldName(f);
    }
    return names;
}

QString DatasetReportSource::caption(const QString &field) const
{
    if (m_model) {
        const int column = m_model->columnOfField(field);
        if (column >= 0 && !m_model->column(column).caption.isEmpty())
            return m_model->column(column).caption;
    }
    return field;
}

int DatasetReportSource::rowCount() const
{
    return m_dataset && m_dataset->isOpen() ? m_dataset->rowCount() : 0;
}

int DatasetReportSource::currentRow() const
{
    // -1 stands for no current row, and is also given when the dataset is missing or closed.
    return m_dataset && m_dataset->isOpen() ? m_dataset->currentRow() : -1;
}

QVariant DatasetReportSource::value(int row, const QString &field) const
{
    const int f = m_dataset ? m_dataset->fieldIndex(field) : -1;
    // An unknown field, or no dataset, gives an invalid QVariant.
    return f < 0 ? QVariant() : m_dataset->valueAt(row, f);
}

QString DatasetReportSource::text(int row, const QString &field) const
{
    const int f = m_dataset ? m_dataset->fieldIndex(field) : -1;
    if (f < 0)
        return QString();
    QString format;
    if (m_model) {
        if (const int column = m_model->columnOfField(field); column >= 0)
            format = m_model->column(column).displayFormat;
    }
    // Without a model, or without a grid column for the field, formatValue gets an empty format.
    return formatValue(m_dataset->valueAt(row, f), m_dataset->fieldKind(f), format);
}

namespace {
ActiveReport g_active;
}

const ActiveReport &activeReport()
{
    return g_active;
}

// The replaced report is saved first, so nested scopes put each earlier report back as they end in
// reverse order.
ActiveReportScope::ActiveReportScope(const ActiveReport &report)
    : m_previous(g_active)
{
    g_active = report;
}

ActiveReportScope::~ActiveReportScope()
{
    g_active = m_previous;
}

} // namespace pk::report
