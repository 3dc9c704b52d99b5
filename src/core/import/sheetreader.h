#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace pk::importing {

// A spreadsheet's first sheet as text: one list of cells per row, in file order, the
// titles row included. Numbers are written without a float's noise ("6.9", not
// "6.9000000000000004"); a long number written as a number keeps all its digits
// ("6901234567892"). Empty trailing cells are dropped, so rows differ in length.
struct SheetRows
{
    QList<QStringList> rows;
};

class SheetError : public std::runtime_error
{
public:
    explicit SheetError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Reads the file by its extension (.xlsx, .xls, .csv; any case). Throws SheetError with
// the user's words when the file cannot be opened or is not of its kind.
SheetRows readSheet(const QString &path);

SheetRows readXlsx(const QString &path);
SheetRows readXls(const QString &path);
// A comma-separated file (tab-separated when the first line has tabs and no commas), in
// UTF-8 (with or without byte-order mark) or, when the bytes are no valid UTF-8, GBK.
SheetRows readCsv(const QByteArray &bytes);
SheetRows readCsvFile(const QString &path);

// The text of GBK bytes; characters GBK cannot decode become U+FFFD.
QString decodeGbk(const QByteArray &bytes);
// Writes rows as a UTF-8 comma-separated file with a byte-order mark (so spreadsheet
// programs detect the encoding), quoting cells that need it.
QByteArray csvText(const QList<QStringList> &rows);

} // namespace pk::importing
