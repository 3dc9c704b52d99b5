/*
 * Turns a GridTable into an exported file in one of five formats. writeTable picks the producer by
 * ExportFormat, gets the whole file as bytes and writes them through QSaveFile. The 2007 workbook
 * is the exception: its writer creates the file at the path itself. The text, HTML and RTF
 * producers are here; each puts the captions in its first row and the cells' displayed texts after
 * them, and of these only the HTML one also uses a cell's number.
 */
#include "gridexport.h"

#include <QFileInfo>
#include <QSaveFile>

namespace pk::exporting {

// Descriptions and patterns alternate, separated by '|'. The pairs follow the numbering of
// ExportFormat, so filter position 1 is the Excel 97-2003 workbook and position 5 the 2007 one.
QString exportFilter()
{
    return QStringLiteral("Excel 文档 (*.xls)|*.XLS|文本 (*.txt)|*.TXT|网页 (*.htm)|*.HTM|word 文档(*.rtf)|*.RTF|Excel 2007 文档 (*.xlsx)|*.XLSX");
}

// A value outside the enum falls through to an empty extension.
QString extensionOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel: return QStringLiteral("xls");
    case ExportFormat::Text: return QStringLiteral("txt");
    case ExportFormat::Html: return QStringLiteral("htm");
    case ExportFormat::Rtf: return QStringLiteral("rtf");
    case ExportFormat::Xlsx: return QStringLiteral("xlsx");
    }
    return QString();
}

QString pathWithExtension(const QString &path, ExportFormat format)
{
    const QString extension = extensionOf(format);
    // Only the tail is compared, ignoring case: "Report.XLS" is kept for Excel, while "Report"
    // becomes "Report.xls" and "Report.txt" becomes "Report.txt.xls".
    if (path.right(extension.size()).compare(extension, Qt::CaseInsensitive) == 0)
        return path;
    return path + u'.' + extension;
}

void writeTable(const GridTable &table, ExportFormat format, const QString &path, const QString &title)
{
    // The xlsx writer writes the file itself, so neither the byte buffer nor QSaveFile below is
    // used for it; its case in the switch only covers the enum.
    if (format == ExportFormat::Xlsx) {
        writeXlsx(table, path, title);
        return;
    }
    QByteArray bytes;
    switch (format) {
    case ExportFormat::Excel: bytes = excelWorkbook(table, title); break;
    case ExportFormat::Text: bytes = tabSeparatedText(table); break;
    case ExportFormat::Html: bytes = htmlTable(table, title); break;
    case ExportFormat::Rtf: bytes = rtfTable(table, title); break;
    case ExportFormat::Xlsx: break;
    }
    // QSaveFile writes beside the target and renames only after everything is on disk,
    // so a failed export never leaves a file that looks complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError(QStringLiteral("无法创建文件 %1：%2").arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    // A short write and a failed commit both throw; a QSaveFile destroyed without a successful
    // commit discards its temporary file, so the target is left untouched.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw ExportError(QStringLiteral("写入文件 %1 出错：%2").arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
}

QByteArray tabSeparatedText(const GridTable &table)
{
    // Tabs and line breaks inside a value become spaces, so each row stays on one line with its
    // cells in the right columns.
    auto clean = [](QString text) {
        text.replace(u'\t', u' ');
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        return text;
    };
    QString text;
    QStringList line;
    for (const QString &caption : table.captions)
        line << clean(caption);
    text += line.join(u'\t') + QStringLiteral("\r\n");
    // Rows are written with as many cells as they hold, not padded to the caption count, and
    // numbers appear only as their displayed text.
    for (const QList<GridCell> &row : table.rows) {
        line.clear();
        for (const GridCell &cell : row)
            line << clean(cell.text);
        text += line.join(u'\t') + QStringLiteral("\r\n");
    }
    // Lines end in CRLF, and the UTF-8 byte-order mark is put in front of the text.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray htmlTable(const GridTable &table, const QString &title)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                                  "<title>%1</title>\n</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<tr>")
                       .arg(title.toHtmlEscaped());
    // Every text, the title included, is HTML-escaped, so markup characters in the data show as
    // written.
    for (const QString &caption : table.captions)
        html += QStringLiteral("<th>") + caption.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const QList<GridCell> &row : table.rows) {
        html += QStringLiteral("<tr>");
        // A numeric cell carries its value with 15 significant digits in sdval beside its
        // displayed text; other cells are marked as text.
        for (const GridCell &cell : row) {
            // sdval/sdnum keep numbers numeric and codes textual when a spreadsheet reads the page.
            if (cell.number)
                html += QStringLiteral("<td align=\"right\" sdval=\"%1\" sdnum=\"1033;0;General\">%2</td>")
                            .arg(QString::number(*cell.number, 'g', 15), cell.text.toHtmlEscaped());
            else
                html += QStringLiteral("<td sdnum=\"1033;0;@\">%1</td>").arg(cell.text.toHtmlEscaped());
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

namespace {

QString rtfEscaped(const QString &text)
{
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}')
            out += u'\\' + QString(c);
        else if (u == u'\n')
            out += QStringLiteral("\\line ");
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(qint16(u)); // RTF takes signed 16-bit code units
    }
    return out;
}

} // namespace

QByteArray rtfTable(const GridTable &table, const QString &title)
{
    // Cell boundaries in twips from the shown widths (1 pixel ~ 15 twips).
    QString rowDefinition = QStringLiteral("\\trowd\\trgaph60");
    // Cell right edges are cumulative: widths 80 and 100 give 1200 and 2700 twips. Widths below 20
    // pixels count as 20, and missing widths as 80.
    int right = 0;
    for (int i = 0; i < table.captions.size(); ++i) {
        right += std::max(table.widths.value(i, 80), 20) * 15;
        rowDefinition += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(right);
    }
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\uc1\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\u23435?\\u20307?;}}\n");
    rtf += QStringLiteral("\\paperw16838\\paperh11906\\landscape\\margl720\\margr720\\margt720\\margb720\n");
    rtf += QStringLiteral("{\\pard\\qc\\b\\fs32 %1\\par}\n").arg(rtfEscaped(title));
    // Each row repeats the row definition. Captions are set bold, and data rows explicitly not
    // bold.
    auto writeRow = [&](const QStringList &cells, bool bold) {
        rtf += rowDefinition + u'\n';
        for (const QString &cell : cells)
            rtf += QStringLiteral("\\pard\\intbl%1 %2\\cell\n").arg(bold ? QStringLiteral("\\b") : QStringLiteral("\\b0"), rtfEscaped(cell));
        rtf += QStringLiteral("\\row\n");
    };
    writeRow(table.captions, true);
    for (const QList<GridCell> &row : table.rows) {
        QStringList cells;
        for (const GridCell &cell : row)
            cells << cell.text;
        writeRow(cells, false);
    }
    rtf += QStringLiteral("\\pard\\par}\n");
    return rtf.toLatin1();
}

} // namespace pk::exporting
