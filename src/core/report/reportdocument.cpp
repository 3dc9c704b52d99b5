/*
 * Lays out reports on A4 pages in millimetres and paints them. layoutReport expands "[...]"
 * expressions through Evaluator against a ReportSource and ReportContext. It flows header and
 * field lines, then labels or a table with optional totals, then summary lines through
 * PageBuilder. PageBuilder appends items to document.pages and opens a new page when the next item
 * would enter the footer reserve. Footers are added last, once the page count is known. layoutGrid
 * does the same for an exported grid with measured row heights, and paintPage scales the
 * millimetre items to any page rectangle.
 */
#include "reportdocument.h"

#include "barcodesymbol.h"
#include "reportsource.h"

#include "../export/gridtable.h"
#include "../money.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace pk::report {

namespace {

// One point is 1/72 inch.
constexpr double MmPerPoint = 25.4 / 72.0;

QSizeF a4(bool landscape)
{
    return landscape ? QSizeF(297, 210) : QSizeF(210, 297);
}

// 1.6 times the font size in millimetres: 9 pt gives about 5.08 mm.
double lineHeight(double pointSize)
{
    return pointSize * MmPerPoint * 1.6;
}

// Text measurement in millimetres on a fixed 300 dpi device, the same on every machine.
class TextMeasure
{
public:
    TextMeasure() : m_device(1, 1, QImage::Format_RGB32)
    {
        // 11811 dots per metre is 300 per inch, so measures do not depend on the screen.
        m_device.setDotsPerMeterX(11811);
        m_device.setDotsPerMeterY(11811);
    }
    double width(const QString &text, double pointSize, bool bold) const
    {
        return metrics(pointSize, bold).horizontalAdvance(text) * 25.4 / 300.0;
    }
    // Lines the text needs in a column of the given width.
    int lines(const QString &text, double widthMm, double pointSize, bool bold) const
    {
        // Empty text or a column with no width still takes one line.
        if (text.isEmpty() || widthMm <= 0)
            return 1;
        const QFontMetricsF fm = metrics(pointSize, bold);
        // The width is in 300 dpi pixels, and the very tall box never limits the height.
        // WrapAnywhere also breaks words too long for the column.
        const QRectF bounds = fm.boundingRect(QRectF(0, 0, widthMm * 300.0 / 25.4, 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
        // The 0.01 keeps rounding noise from adding a line: a ratio of 2.005 gives 2, not 3.
        return std::max(1, int(std::ceil(bounds.height() / fm.lineSpacing() - 0.01)));
    }

private:
    QFontMetricsF metrics(double pointSize, bool bold) const
    {
        QFont font;
        font.setPointSizeF(pointSize);
        font.setBold(bold);
        return QFontMetricsF(font, &m_device);
    }
    QImage m_device;
};

// Replaces the "[...]" expressions of report texts.
class Evaluator
{
public:
    Evaluator(const ReportSource &source, const ReportContext &context) : m_source(source), m_context(context) {}

    // Row whose fields plain names read; page and pages serve the Page and Pages names and are set
    // before footers are expanded.
    int row = -1;
    int page = 0;
    int pages = 0;

    // Text outside brackets is copied, and each bracketed expression is replaced by its value as
    // text. An unmatched "[" and all after it are copied verbatim.
    QString expand(const QString &text) const
    {
        QString out;
        qsizetype i = 0;
        while (i < text.size()) {
            if (text.at(i) != u'[') {
                out += text.at(i++);
                continue;
            }
            const qsizetype end = matching(text, i);
            if (end < 0) {
                out += text.mid(i);
                break;
            }
            out += evaluate(QStringView(text).mid(i + 1, end - i - 1)).toString();
            i = end + 1;
        }
        return out;
    }

private:
    // Counts nested brackets and ignores any inside quotes; returns the index of the bracket that
    // closes `open`, or -1.
    static qsizetype matching(QStringView text, qsizetype open)
    {
        int depth = 0;
        QChar quote;
        for (qsizetype i = open; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                return i;
            }
        }
        return -1;
    }

    // Splits on commas outside parentheses, brackets and quotes, trimming each part; blank text
    // gives no arguments.
    static QList<QStringView> splitArguments(QStringView args)
    {
        QList<QStringView> parts;
        int depth = 0;
        QChar quote;
        qsizetype start = 0;
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QChar c = args.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'(' || c == u'[') {
                ++depth;
            } else if (c == u')' || c == u']') {
                --depth;
            } else if (c == u',' && depth == 0) {
                parts << args.mid(start, i - start).trimmed();
                start = i + 1;
            }
        }
        if (!args.trimmed().isEmpty())
            parts << args.mid(start).trimmed();
        return parts;
    }

    // Strips enclosing brackets repeatedly: " [[Amount]] " gives "Amount".
    static QString bare(QStringView name)
    {
        name = name.trimmed();
        while (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2).trimmed();
        return name.toString();
    }

    // Tried in order: empty, wholly bracketed, quoted literal, number, call, then name. A leading
    // parenthesis is not a call, so "(1)" is looked up as a name.
    QVariant evaluate(QStringView expr) const
    {
        expr = expr.trimmed();
        if (expr.isEmpty())
            return QString();
        // The match must be the last character, so "[a]+[b]" is not unwrapped and ends up looked
        // up as a name.
        if (expr.startsWith(u'[') && matching(expr, 0) == expr.size() - 1)
            return evaluate(expr.mid(1, expr.size() - 2));
        if ((expr.startsWith(u'"') || expr.startsWith(u'\'')) && expr.size() >= 2 && expr.back() == expr.front())
            return expr.mid(1, expr.size() - 2).toString();
        bool isNumber = false;
        const double number = expr.toDouble(&isNumber);
        // Returned as a double, so "[12]" prints "12".
        if (isNumber)
            return number;
        const qsizetype paren = expr.indexOf(u'(');
        if (paren > 0 && expr.endsWith(u')'))
            return call(expr.left(paren).trimmed().toString(), expr.mid(paren + 1, expr.size() - paren - 2));
        return name(expr.toString());
    }

    QVariant call(const QString &function, QStringView args) const
    {
        const QList<QStringView> arguments = splitArguments(args);
        // COUNT ignores its arguments and gives the source's row count.
        if (function.compare(u"COUNT", Qt::CaseInsensitive) == 0)
            return m_source.rowCount();
        if (function.compare(u"SUM", Qt::CaseInsensitive) == 0 && arguments.size() == 1) {
            const QString field = bare(arguments.first());
            Money money;
            double sum = 0;
            bool exact = true;
            for (int r = 0; r < m_source.rowCount(); ++r) {
                const QVariant v = m_source.value(r, field);
                // Money values are summed exactly, and others are added as doubles. Any non-null,
                // non-Money value makes the result inexact, printed with up to 15 significant
                // digits. For example, 12.345 plus 1 in Money prints "13.35".
                if (v.metaType() == QMetaType::fromType<Money>())
                    money += v.value<Money>();
                else {
                    exact = exact && v.isNull();
                    sum += v.toDouble();
                }
            }
            // Amounts are summed exactly and shown with two decimals.
            return exact ? money.toString(2) : QString::number(money.toDouble() + sum, 'g', 15);
        }
        // Other functions get their arguments evaluated to text. Without a handler, or when it
        // gives no result, a ReportError ends the layout.
        QStringList values;
        for (QStringView a : arguments)
            values << evaluate(a).toString();
        const std::optional<QString> result = m_context.userFunction ? m_context.userFunction(function, values) : std::nullopt;
        if (!result)
            throw ReportError(QStringLiteral("导入自定义函数错误！！"));
        return *result;
    }

    QVariant name(const QString &identifier) const
    {
        if (identifier.compare(u"ReportTitle", Qt::CaseInsensitive) == 0)
            return m_context.title;
        if (identifier.compare(u"Page", Qt::CaseInsensitive) == 0)
            return page;
        if (identifier.compare(u"Pages", Qt::CaseInsensitive) == 0)
            return pages;
        if (identifier.compare(u"Date", Qt::CaseInsensitive) == 0)
            return m_context.printedAt.date().toString(QStringLiteral("yyyy-MM-dd"));
        if (identifier.compare(u"LongDate", Qt::CaseInsensitive) == 0)
            return longDate(m_context.printedAt.date());
        if (identifier.compare(u"Time", Qt::CaseInsensitive) == 0)
            return m_context.printedAt.time().toString(QStringLiteral("HH:mm:ss"));
        for (auto it = m_context.variables.begin(); it != m_context.variables.end(); ++it) {
            if (it.key().compare(identifier, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        if (m_source.hasField(identifier))
            return m_source.text(row, identifier);
        return QString(); // an unknown name prints as nothing
    }

    const ReportSource &m_source;
    const ReportContext &m_context;
};

class PageBuilder
{
public:
    // m_bottom is the lowest y content may reach, above the margin and the footer reserve. Opening
    // the first page here keeps pages.last() valid for add.
    PageBuilder(ReportDocument &document, double margin, double bottomReserve)
        : m_document(document)
        , m_size(a4(document.landscape))
        , m_margin(margin)
        , m_bottom(m_size.height() - margin - bottomReserve)
    {
        newPage();
    }

    double width() const { return m_size.width() - 2 * m_margin; }
    double left() const { return m_margin; }
    double y() const { return m_y; }
    // The 0.01 mm tolerance stops accumulated rounding from pushing an exactly fitting item to a
    // new page.
    bool fits(double height) const { return m_y + height <= m_bottom + 0.01; }
    void newPage()
    {
        m_document.pages.append(QList<ReportDocument::Item>());
        m_y = m_margin;
    }
    // Neither checks nor moves y; callers do that.
    void add(const ReportDocument::Item &item) { m_document.pages.last() << item; }
    void advance(double height) { m_y += height; }

    // A value that holds line breaks (carriage returns, as the till's texts have them)
    // prints as several lines of the same style; a break at the very end adds no line.
    void lines(const TextLine &line, const QString &text)
    {
        static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
        QStringList parts = text.split(breaks);
        // "a\r\n" splits to "a" and "" and prints one line, while empty text still prints one
        // empty line.
        if (parts.size() > 1 && parts.last().isEmpty())
            parts.removeLast();
        for (const QString &part : parts)
            this->line(line, part);
    }

    // Spans the full width between margins, moving to a new page when the line does not fit.
    void line(const TextLine &line, const QString &text)
    {
        const double h = lineHeight(line.pointSize);
        if (!fits(h))
            newPage();
        add({QRectF(left(), m_y, width(), h), text, line.pointSize, line.bold, line.align | Qt::AlignVCenter});
        m_y += h;
    }

private:
    ReportDocument &m_document;
    QSizeF m_size;
    double m_margin;
    double m_bottom;
    double m_y = 0;
};

} // namespace

QString longDate(const QDate &date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

ReportDocument layoutReport(const ReportTemplate &report, const ReportSource &source, const ReportContext &context)
{
    ReportDocument document;
    document.title = context.title;
    document.landscape = report.landscape;
    Evaluator evaluator(source, context);
    // Header, field and summary lines read the source's current row.
    evaluator.row = source.currentRow();

    // The footer strip is reserved on every page, before any content is placed.
    double footerHeight = 0;
    for (const TextLine &line : report.footer)
        footerHeight += lineHeight(line.pointSize);
    PageBuilder pages(document, report.marginMm, footerHeight);

    for (const TextLine &line : report.header)
        pages.lines(line, evaluator.expand(line.text));
    for (const TextLine &line : report.fields)
        pages.lines(line, evaluator.expand(line.text));

    if (report.labels) {
        // Across the page and down it, as many to a row as fit, the rows in order.
        const LabelSheet &sheet = *report.labels;
        // Width 190 mm with 60 mm labels and 5 mm gaps gives (195)/(65) = 3 across; at least one
        // even when a label is wider.
        const int across = std::max(1, int((pages.width() + sheet.gapMm) / (sheet.widthMm + sheet.gapMm)));
        for (int r = 0; r < source.rowCount(); ++r) {
            const int column = r % across;
            // Each new row of labels first moves past the previous row, then changes page when a
            // label would not fit.
            if (column == 0) {
                if (r > 0)
                    pages.advance(sheet.heightMm + sheet.gapMm);
                if (!pages.fits(sheet.heightMm))
                    pages.newPage();
            }
            const QPointF corner(pages.left() + column * (sheet.widthMm + sheet.gapMm), pages.y());
            if (sheet.frame)
                pages.add({QRectF(corner, QSizeF(sheet.widthMm, sheet.heightMm)), QString(), 9, false, Qt::AlignLeft, true});
            // Label texts read the row the label is for.
            evaluator.row = r;
            for (const LabelElement &element : sheet.elements) {
                ReportDocument::Item item{element.rectMm.translated(corner), evaluator.expand(element.text), element.pointSize, element.bold,
                                          element.align | Qt::AlignVCenter};
                if (element.barcode)
                    item.barcode = element.symbology;
                pages.add(item);
            }
        }
        // Moves past the last row so the summary starts below the labels.
        if (source.rowCount() > 0)
            pages.advance(sheet.heightMm + sheet.gapMm);
        evaluator.row = source.currentRow();
    } else if (!report.columns.isEmpty()) {
        double natural = 0;
        for (const Column &c : report.columns)
            natural += c.widthMm;
        // Columns shrink proportionally when too wide for the page and are never widened.
        const double scale = natural > pages.width() ? pages.width() / natural : 1.0;
        const double rowHeight = lineHeight(9) + 1;
        auto cells = [&](const QList<QString> &texts, bool bold, bool shaded) {
            double x = pages.left();
            for (int i = 0; i < report.columns.size(); ++i) {
                const Column &c = report.columns.at(i);
                const double w = c.widthMm * scale;
                pages.add({QRectF(x, pages.y(), w, rowHeight), texts.at(i), 9, bold,
                           (c.alignRight && !shaded ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, true, shaded});
                x += w;
            }
            pages.advance(rowHeight);
        };
        QList<QString> captions;
        for (const Column &c : report.columns)
            captions << c.caption;
        // The caption row needs room for itself and one data row, so it is never left alone at a
        // page's foot.
        if (!pages.fits(rowHeight * 2))
            pages.newPage();
        cells(captions, true, true);
        for (int r = 0; r < source.rowCount(); ++r) {
            // Each new page repeats the captions.
            if (!pages.fits(rowHeight)) {
                pages.newPage();
                cells(captions, true, true);
            }
            QList<QString> texts;
            for (const Column &c : report.columns)
                texts << source.text(r, c.field);
            cells(texts, false, false);
        }
        const bool totals = std::any_of(report.columns.begin(), report.columns.end(), [](const Column &c) { return c.total != Total::None; });
        if (totals) {
            if (!pages.fits(rowHeight))
                pages.newPage();
            QList<QString> texts;
            for (const Column &c : report.columns) {
                if (c.total == Total::Count)
                    texts << QString::number(source.rowCount());
                else if (c.total == Total::Sum)
                    texts << evaluator.expand(QStringLiteral("[SUM(%1)]").arg(c.field));
                else
                    texts << QString();
            }
            // The first cell takes a caption only when its own column has no total.
            if (report.columns.first().total == Total::None)
                texts[0] = QStringLiteral("合计");
            cells(texts, true, false);
        }
        pages.advance(2);
    }

    for (const TextLine &line : report.summary)
        pages.lines(line, evaluator.expand(line.text));

    // Footers last, now that the number of pages is known.
    const QSizeF size = a4(report.landscape);
    // Page numbers are 1-based; pages is set only after all content is placed.
    evaluator.pages = document.pageCount();
    for (int p = 0; p < document.pageCount(); ++p) {
        evaluator.page = p + 1;
        double y = size.height() - report.marginMm - footerHeight;
        for (const TextLine &line : report.footer) {
            const double h = lineHeight(line.pointSize);
            document.pages[p] << ReportDocument::Item{QRectF(report.marginMm, y, size.width() - 2 * report.marginMm, h),
                                                      evaluator.expand(line.text), line.pointSize, line.bold, line.align | Qt::AlignVCenter};
            y += h;
        }
    }
    return document;
}

// Column widths come in pixels at 96 dpi. The page turns landscape when they exceed the portrait
// width inside the margins (206 mm), and every column is then scaled so the table fills the page
// width exactly.
ReportDocument layoutGrid(const exporting::GridTable &table, const QString &title, const QDateTime &printedAt)
{
    constexpr double Margin = 2;
    constexpr double FontSize = 9;
    constexpr double MmPerPixel = 25.4 / 96.0;
    TextMeasure measure;

    double natural = 0;
    for (int w : table.widths)
        natural += w * MmPerPixel;
    ReportDocument document;
    document.title = title;
    document.landscape = natural > a4(false).width() - 2 * Margin;
    const double footerHeight = lineHeight(FontSize) + 1;
    PageBuilder pages(document, Margin, footerHeight);
    const double scale = natural > 0 ? pages.width() / natural : 1.0;
    QList<double> widths;
    for (int w : table.widths)
        widths << w * MmPerPixel * scale;

    const TextLine heading{title, 14, true, Qt::AlignHCenter};
    auto row = [&](const QStringList &texts, bool bold, bool shaded) {
        int lines = 1;
        for (int c = 0; c < texts.size(); ++c)
            lines = std::max(lines, measure.lines(texts.at(c), widths.value(c) - 1.5, FontSize, bold));
        // One 9 pt line gives about 5.08 × 0.8 + 1.5 ≈ 5.56 mm.
        const double height = lines * lineHeight(FontSize) * 0.8 + 1.5; // rows stretch to their text
        // A row that does not fit is not placed and returns false, so the caller can open a page
        // and retry.
        if (!pages.fits(height))
            return false;
        double x = pages.left();
        for (int c = 0; c < texts.size(); ++c) {
            const bool right = !shaded && table.rightAligned.value(c);
            pages.add({QRectF(x, pages.y(), widths.value(c), height), texts.at(c), FontSize, bold,
                       (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, true, shaded});
            x += widths.value(c);
        }
        pages.advance(height);
        return true;
    };
    // Each page starts with the title, a 1 mm gap and the caption row.
    auto startPage = [&] {
        pages.line(heading, title);
        pages.advance(1);
        row(table.captions, true, true);
    };
    startPage();
    for (const QList<exporting::GridCell> &cells : table.rows) {
        QStringList texts;
        for (const exporting::GridCell &cell : cells)
            texts << cell.text;
        if (!row(texts, false, false)) {
            pages.newPage();
            startPage();
            row(texts, false, false);
        }
    }
    if (!table.footers.isEmpty() && !row(table.footers, true, false)) {
        pages.newPage();
        startPage();
        row(table.footers, true, false);
    }

    const QSizeF size = a4(document.landscape);
    // The print date is the same for every page, so it is built once.
    const QString dateText = QStringLiteral("打印日期:&[LongDate]").replace(QStringLiteral("&[LongDate]"), longDate(printedAt.date()));
    for (int p = 0; p < document.pageCount(); ++p) {
        const QRectF footer(Margin, size.height() - Margin - footerHeight, size.width() - 2 * Margin, footerHeight);
        const QString pageText = QStringLiteral("共&[Pages]页 第&[Page]页")
                                     .replace(QStringLiteral("&[Pages]"), QString::number(document.pageCount()))
                                     .replace(QStringLiteral("&[Page]"), QString::number(p + 1));
        // Both footer texts share one rectangle, one aligned left and one right.
        document.pages[p] << ReportDocument::Item{footer, dateText, FontSize, false, Qt::AlignLeft | Qt::AlignVCenter};
        document.pages[p] << ReportDocument::Item{footer, pageText, FontSize, false, Qt::AlignRight | Qt::AlignVCenter};
    }
    return document;
}

// Items are scaled by the page rectangle's width against A4's, so the rectangle is expected to
// have A4's proportions. A page number out of range draws nothing.
void ReportDocument::paintPage(QPainter &painter, int page, const QRectF &pageRect) const
{
    if (page < 0 || page >= pages.size())
        return;
    const QSizeF size = a4(landscape);
    const double scale = pageRect.width() / size.width();
    painter.save();
    for (const Item &item : pages.at(page)) {
        const QRectF rect(pageRect.left() + item.rect.left() * scale, pageRect.top() + item.rect.top() * scale,
                          item.rect.width() * scale, item.rect.height() * scale);
        if (item.shaded)
            painter.fillRect(rect, QColor(0xe8, 0xec, 0xf2));
        if (item.frame) {
            // Frames are 0.2 mm wide, but never under one device unit.
            painter.setPen(QPen(Qt::black, std::max(1.0, 0.2 * scale)));
            painter.drawRect(rect);
        }
        // A barcode that cannot be drawn (no data, a wrong check digit) shows its text instead.
        if (item.barcode && paintBarcode(painter, rect, *item.barcode, item.text))
            continue;
        QFont font = painter.font();
        // Points go to millimetres and then to device units, at least one pixel.
        font.setPixelSize(std::max(1, qRound(item.pointSize * MmPerPoint * scale)));
        font.setBold(item.bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Keeps 0.8 mm between the text and each side of its box.
        const double padding = 0.8 * scale;
        painter.drawText(rect.adjusted(padding, 0, -padding, 0), int(item.align) | Qt::TextWordWrap, item.text);
    }
    painter.restore();
}

QStringList ReportDocument::pageTexts(int page) const
{
    QStringList texts;
    if (page < 0 || page >= pages.size())
        return texts;
    // Every item counts in order, so frames give empty strings and barcodes give their data.
    for (const Item &item : pages.at(page))
        texts << item.text;
    return texts;
}

} // namespace pk::report
