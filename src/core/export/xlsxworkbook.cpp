// An Excel 2007 workbook (.xlsx) written by libxlsxwriter: codes stay text, numbers stay
// numbers with the decimals the grid shows (at least two), captions are bold and every
// column is as wide as the grid showed it or its longest text.

#include "gridexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <vector>

namespace pk::exporting {

namespace {

// Characters a sheet name may not hold, and its longest length.
QString sheetNameOf(QString title)
{
    for (QChar c : QStringLiteral("[]:*?/\\"))
        title.replace(c, u' ');
    title = title.trimmed().left(31);
    return title.isEmpty() ? QStringLiteral("Sheet1") : title;
}

int decimalsShown(const QString &text)
{
    const qsizetype point = text.lastIndexOf(u'.');
    if (point < 0)
        return 0;
    int digits = 0;
    for (qsizetype i = point + 1; i < text.size() && text.at(i).isDigit(); ++i)
        ++digits;
    return digits;
}

// The width of a text in the units of a spreadsheet column: a Chinese character takes two.
double textWidth(const QString &text)
{
    double width = 0;
    for (QChar c : text)
        width += c.unicode() < 0x2E80 ? 1.0 : 2.0;
    return width;
}

class Writer
{
public:
    explicit Writer(const QString &path) : m_book(workbook_new(QFile::encodeName(path).constData())) {}
    ~Writer()
    {
        if (m_book)
            workbook_close(m_book); // only when something failed before finish()
    }

    void write(const GridTable &table, const QString &sheetName)
    {
        if (!m_book)
            throw ExportError(QStringLiteral("无法创建 Excel 工作簿"));
        lxw_worksheet *sheet = workbook_add_worksheet(m_book, sheetNameOf(sheetName).toUtf8().constData());
        lxw_format *bold = workbook_add_format(m_book);
        format_set_bold(bold);
        lxw_format *text = workbook_add_format(m_book);
        format_set_num_format(text, "@");

        std::vector<double> widths;
        for (int c = 0; c < table.captions.size(); ++c) {
            worksheet_write_string(sheet, 0, lxw_col_t(c), table.captions.at(c).toUtf8().constData(), bold);
            widths.push_back(std::max(table.widths.value(c, 80) / 7.0, textWidth(table.captions.at(c)) + 1));
        }
        lxw_row_t row = 1;
        for (const QList<GridCell> &cells : table.rows) {
            for (int c = 0; c < cells.size(); ++c) {
                const GridCell &cell = cells.at(c);
                if (cell.number)
                    worksheet_write_number(sheet, row, lxw_col_t(c), *cell.number, numberFormat(decimalsShown(cell.text)));
                else if (!cell.text.isEmpty())
                    worksheet_write_string(sheet, row, lxw_col_t(c), cell.text.toUtf8().constData(), text);
                if (size_t(c) < widths.size())
                    widths[size_t(c)] = std::max(widths[size_t(c)], textWidth(cell.text) + 1);
            }
            ++row;
        }
        for (int c = 0; c < table.footers.size(); ++c)
            if (!table.footers.at(c).isEmpty())
                worksheet_write_string(sheet, row, lxw_col_t(c), table.footers.at(c).toUtf8().constData(), bold);
        for (size_t c = 0; c < widths.size(); ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths[c], 60.0), nullptr);
        worksheet_freeze_panes(sheet, 1, 0);
    }

    void finish()
    {
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        if (error != LXW_NO_ERROR)
            throw ExportError(QStringLiteral("写入 Excel 工作簿出错：%1").arg(QString::fromUtf8(lxw_strerror(error))));
    }

private:
    lxw_format *numberFormat(int decimals)
    {
        decimals = decimals == 0 ? 0 : std::max(decimals, 2);
        lxw_format *&format = m_numberFormats[size_t(std::min(decimals, 9))];
        if (!format) {
            format = workbook_add_format(m_book);
            const QByteArray pattern = decimals == 0 ? QByteArray("0") : "0." + QByteArray(decimals, '0');
            format_set_num_format(format, pattern.constData());
        }
        return format;
    }

    lxw_workbook *m_book;
    std::array<lxw_format *, 10> m_numberFormats{};
};

} // namespace

void writeXlsx(const GridTable &table, const QString &path, const QString &sheetName)
{
    // Written beside the target under a passing name and renamed once complete, so that a
    // failed export never leaves a file that looks whole.
    const QFileInfo target(path);
    QTemporaryFile partial(target.absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
    if (!partial.open())
        throw ExportError(QStringLiteral("无法创建文件 %1：%2").arg(target.absoluteFilePath(), partial.errorString()));
    partial.close();
    {
        Writer writer(partial.fileName());
        writer.write(table, sheetName);
        writer.finish();
    }
    QFile::remove(path);
    if (!partial.rename(path))
        throw ExportError(QStringLiteral("写入文件 %1 出错：%2").arg(target.absoluteFilePath(), partial.errorString()));
    partial.setAutoRemove(false);
}

} // namespace pk::exporting
