#pragma once

#include "reporttemplate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <stdexcept>

class QPainter;

namespace pk::exporting {
struct GridTable;
}

namespace pk::report {

class ReportSource;

// A report laid out on pages, in millimetres; painted on any device (printer, PDF, preview).
class ReportDocument
{
public:
    struct Item
    {
        QRectF rect; // millimetres from the page's top left corner
        QString text;
        double pointSize = 10;
        bool bold = false;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        bool frame = false;
        bool shaded = false;
        // Set: the text is drawn as a barcode of this symbology (with its digits under it).
        std::optional<Symbology> barcode{};
    };

    QString title;
    bool landscape = false;
    QList<QList<Item>> pages;

    int pageCount() const { return int(pages.size()); }
    // Paints one page onto a device whose page is `pageRect` in device pixels.
    void paintPage(QPainter &painter, int page, const QRectF &pageRect) const;
    // The texts of a page in reading order, for tests and searches.
    QStringList pageTexts(int page) const;
};

class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// What a report knows besides its data: the title, the variables and the user functions.
struct ReportContext
{
    QString title;
    QHash<QString, QString> variables;
    QDateTime printedAt;
    // A function the report engine does not know itself: its value, or nothing when unknown.
    std::function<std::optional<QString>(const QString &name, const QStringList &arguments)> userFunction;
};

// Lays a template out over the rows of a source on A4 pages. Throws ReportError when an
// expression cannot be evaluated (a failing user function gives "导入自定义函数错误！！").
ReportDocument layoutReport(const ReportTemplate &report, const ReportSource &source, const ReportContext &context);

// A grid printed as a list: the given title as page header, the columns fitted to the
// page width, rows as tall as their text needs, 2 mm margins, footer sums, and the
// footers "打印日期:&[LongDate]" and "共&[Pages]页 第&[Page]页" with their values.
ReportDocument layoutGrid(const exporting::GridTable &table, const QString &title, const QDateTime &printedAt);

// The long date of the footers: "2026年12月12日".
QString longDate(const QDate &date);

} // namespace pk::report
