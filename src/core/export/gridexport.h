#pragma once

#include "gridtable.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace pk::exporting {

// The kinds of export, numbered as the save dialog's filter list offers them. The 2007
// workbook came last so that the numbers of the others stay as they were.
enum class ExportFormat { Excel = 1, Text = 2, Html = 3, Rtf = 4, Xlsx = 5 };

// The save dialog's filter list, in that order.
QString exportFilter();
QString extensionOf(ExportFormat format);
// The name as chosen when it ends in the format's extension (any case); otherwise the
// name with "." and the extension appended.
QString pathWithExtension(const QString &path, ExportFormat format);

class ExportError : public std::runtime_error
{
public:
    explicit ExportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Writes the table to the file; the file appears only once it is complete. Throws
// ExportError (with a message for the user) when it cannot be written.
void writeTable(const GridTable &table, ExportFormat format, const QString &path, const QString &title);

// The file contents of each kind.
QByteArray excelWorkbook(const GridTable &table, const QString &sheetName); // Excel 97-2003 (BIFF8)
QByteArray tabSeparatedText(const GridTable &table);                       // UTF-8 with byte-order mark
QByteArray htmlTable(const GridTable &table, const QString &title);        // UTF-8
QByteArray rtfTable(const GridTable &table, const QString &title);         // Chinese as \u escapes
// Excel 2007 (.xlsx), written to the path itself by its library.
void writeXlsx(const GridTable &table, const QString &path, const QString &sheetName);

} // namespace pk::exporting
