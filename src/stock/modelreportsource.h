#pragma once

#include "core/report/reportsource.h"

#include <QPointer>

#include <functional>

class QAbstractItemView;

// The role under which the stock worksheets' models give a cell's value as stored (a
// pk::Money for quantities and amounts), for reports that add them up.
constexpr int StoredValueRole = Qt::UserRole + 20;

// The rows of a worksheet's grid for its reports: the fields its columns name (through
// DatasetModel::FieldNameRole), texts as the grid shows them, values as stored. `readAll`
// runs before the rows are counted, for models that read their rows a page at a time.
class ModelReportSource : public pk::report::ReportSource
{
public:
    explicit ModelReportSource(QAbstractItemView *view, std::function<void()> readAll = {});

    QStringList fieldNames() const override;
    QString caption(const QString &field) const override;
    int rowCount() const override;
    int currentRow() const override;
    QVariant value(int row, const QString &field) const override;
    QString text(int row, const QString &field) const override;

private:
    int columnOf(const QString &field) const;

    QPointer<QAbstractItemView> m_view;
    std::function<void()> m_readAll;
};
