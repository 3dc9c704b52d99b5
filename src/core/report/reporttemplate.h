#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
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

// How a label element draws a barcode: EAN-13 or EAN-8 for digits that end in their check
// digit, Code 128 for any other text (Auto); or always the one named.
enum class Symbology { Auto, Ean13, Ean8, Code128 };

// One element of a label: a line of text, or a barcode of the text's value.
struct LabelElement
{
    QString text;      // "[...]" expressions as in the text lines, for the label's row
    QRectF rectMm;     // millimetres from the label's top left corner
    double pointSize = 9;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
    bool barcode = false;
    Symbology symbology = Symbology::Auto;
};

// Labels instead of a band of rows: one label per row of the data, across the page and
// down it, several to a page.
struct LabelSheet
{
    double widthMm = 64;
    double heightMm = 34;
    double gapMm = 2;
    bool frame = true; // a cutting line around each label
    QList<LabelElement> elements;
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
    std::optional<LabelSheet> labels; // set: the rows print as labels, not as columns

    QByteArray toBlob() const;
    // Nothing (and the reason) when the blob is not a template of this program.
    static std::optional<ReportTemplate> fromBlob(const QByteArray &blob, QString *error);
    // A template kept in a file of its own (as the blob): nothing (and the reason) when the
    // file cannot be read or holds no template; false (and the reason) when it cannot be written.
    static std::optional<ReportTemplate> fromFile(const QString &path, QString *error);
    bool toFile(const QString &path, QString *error) const;
    // A first template for a form's data: company and title, its columns, a count and the page numbers.
    static ReportTemplate standard(const ReportSource &source, const QString &name);
    // Shelf labels of goods: name, size (规格), unit, retail and member price, barcode.
    static ReportTemplate shelfLabels(const QString &name);
};

} // namespace pk::report
