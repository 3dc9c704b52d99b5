#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace pk::report {

class ReportSource;

// A line of text on a report; "[...]" in it is replaced when the report is laid out:
// a variable ([CompanyName]), a field of the current record ([B_Name]), the title
// ([ReportTitle]), page numbers ([Page], [Pages]), dates ([Date], [LongDate]) or a
// function ([SUM(Total)], [COUNT()], [MoneyToCase([SUM(Total)])]).
struct TextLine
{
    QString text;
    double pointSize = 10;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
};

enum class Total { None, Sum, Count };

// A column of the band of rows.
struct Column
{
    QString field;
    QString caption;
    double widthMm = 25;
    bool alignRight = false;
    Total total = Total::None;
};

// A report template, stored as one blob in B_Report.ReportData.
struct ReportTemplate
{
    QString name;
    bool landscape = false;
    double marginMm = 10;
    QList<TextLine> header;  // the title block at the top of the first page
    QList<TextLine> fields;  // lines about the current record, under the title block
    QList<Column> columns;   // one row per row of the data, with totals
    QList<TextLine> summary; // after the rows
    QList<TextLine> footer;  // at the bottom of every page

    QByteArray toBlob() const;
    // Nothing (and the reason) when the blob is not a template of this program.
    static std::optional<ReportTemplate> fromBlob(const QByteArray &blob, QString *error);
    // A first template for a form's data: company and title, its columns, a count and the page numbers.
    static ReportTemplate standard(const ReportSource &source, const QString &name);
};

} // namespace pk::report
