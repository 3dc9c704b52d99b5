#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pk {
class Dataset;
class DatasetModel;
}

namespace pk::report {

// The data a form hands to its reports: the rows of its main result set and the row
// that is current.
class ReportSource
{
public:
    virtual ~ReportSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual QString caption(const QString &field) const = 0;
    virtual int rowCount() const = 0;
    virtual int currentRow() const = 0;
    virtual QVariant value(int row, const QString &field) const = 0; // as stored
    virtual QString text(int row, const QString &field) const = 0;   // as displayed
    virtual bool hasField(const QString &field) const { return fieldNames().contains(field, Qt::CaseInsensitive); }
};

// The rows of a Dataset, with the captions and display formats of its grid when given.
class DatasetReportSource : public ReportSource
{
public:
    explicit DatasetReportSource(const Dataset *dataset, const DatasetModel *model = nullptr);
    QStringList fieldNames() const override;
    QString caption(const QString &field) const override;
    int rowCount() const override;
    int currentRow() const override;
    QVariant value(int row, const QString &field) const override;
    QString text(int row, const QString &field) const override;

private:
    const Dataset *m_dataset;
    QPointer<const DatasetModel> m_model;
};

// The data and title of the form whose report dialogs are open, for the host's template
// designer and chooser, which preview and print with it.
struct ActiveReport
{
    const ReportSource *source = nullptr;
    QString title;
    QString formClass;
    // Set: the form prints with this one template file rather than its templates in
    // B_Report, and the designer edits that file.
    QString templateFile{};
    // Variables of the form's own (besides the company's), with the values the designer's
    // preview shows.
    QHash<QString, QString> variables{};
};
const ActiveReport &activeReport();

// Sets the active report while it lives.
class ActiveReportScope
{
public:
    explicit ActiveReportScope(const ActiveReport &report);
    ~ActiveReportScope();
    ActiveReportScope(const ActiveReportScope &) = delete;
    ActiveReportScope &operator=(const ActiveReportScope &) = delete;

private:
    ActiveReport m_previous;
};

} // namespace pk::report
