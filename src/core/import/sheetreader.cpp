/*
 * Turns the first sheet of an .xlsx, .xls or comma-separated file into rows of cell text, and
 * writes rows back as comma-separated UTF-8. readSheet picks a reader by the file's suffix.
 * readXlsx opens the zip through ZipArchive, loads the shared strings, finds the first sheet's
 * part through the workbook and its relationships, then walks the sheet XML. readXls goes through
 * freexl. readCsv decodes the bytes as UTF-8 or GB18030 and splits them itself. Every reader drops
 * empty trailing cells of each row and empty rows at the end, and reports failure as SheetError
 * with text begun by cannotRead.
 */
#include "sheetreader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <freexl.h>
#include <iconv.h>

#include <cerrno>
#include <cmath>

namespace pk::importing {

namespace {

QString cannotRead(const QString &path)
{
    return QStringLiteral("无法读取文件 %1").arg(QFileInfo(path).fileName());
}

// A number cell as the user typed it: a whole number keeps every digit (barcodes), other
// numbers lose the noise of their binary form.
QString numberText(double value)
{
    // A finite value with no fraction and below 1e15 in size fits qint64 exactly, so it is written
    // as plain digits, with no exponent and no decimal point.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen significant digits hide the last binary digits: 0.30000000000000004 comes out as
    // "0.3".
    return QString::number(value, 'g', 15);
}

// Stored cell text that does not parse as a number (ok false) passes unchanged; "12.50" becomes
// "12.5".
QString numberText(const QString &stored)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    return ok ? numberText(value) : stored;
}

// Only empty cells at the end go; a row of nothing but empty cells becomes an empty list.
void dropTrailingEmpty(QStringList &row)
{
    while (!row.isEmpty() && row.last().isEmpty())
        row.removeLast();
}

// ---- .xlsx: a zip of XML parts ----------------------------------------------------------

// minizip rather than a Qt wrapper of it: the .xlsx writer loads minizip too, and two
// copies of its functions in one process would call into each other.
class ZipArchive
{
public:
    // The handle is null when the file cannot be opened as a zip archive; isOpen and the
    // destructor check for that.
    explicit ZipArchive(const QString &path) : m_file(unzOpen64(QFile::encodeName(path).constData())) {}
    ~ZipArchive()
    {
        if (m_file)
            unzClose(m_file);
    }
    // Copying is refused, so two objects never close the same handle.
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return m_file != nullptr; }
    // The part's bytes; empty when the archive has no such part.
    QByteArray part(const QString &name)
    {
        // The last argument asks for a case-sensitive name match. A missing entry, or one that
        // will not open, yields empty bytes, the same as an empty part.
        if (unzLocateFile(m_file, name.toUtf8().constData(), 1) != UNZ_OK || unzOpenCurrentFile(m_file) != UNZ_OK)
            return QByteArray();
        QByteArray bytes;
        char buffer[65536];
        int read = 0;
        // Reads in 64 KiB chunks until the call returns 0 at the end of the entry or a negative
        // error code.
        while ((read = unzReadCurrentFile(m_file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, read);
        unzCloseCurrentFile(m_file);
        // A read error throws away the bytes read so far rather than returning a cut-off part.
        return read < 0 ? QByteArray() : bytes;
    }

private:
    unzFile m_file;
};

// Index i of the result is shared string i, which cells of type "s" name by number. A rich-text
// item made of several runs, each with its own <t>, is joined into one string. Empty input, such
// as a workbook without this part, gives an empty list.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == u"si") {
                inItem = true;
                current.clear();
            } else if (reader.name() == u"rPh") {
                // A phonetic run holds <t> elements of its own; without the skip their text would
                // be appended to the cell's.
                reader.skipCurrentElement(); // phonetic hints are not part of the text
            } else if (inItem && reader.name() == u"t") {
                current += reader.readElementText();
            }
        } else if (reader.isEndElement() && reader.name() == u"si") {
            strings << current;
            inItem = false;
        }
    }
    return strings;
}

// The part of the workbook's first sheet ("xl/worksheets/sheet1.xml" as a rule).
QString firstSheetPart(ZipArchive &zip)
{
    // Takes the relationship id of the first <sheet> element: attribute.name() is the local name,
    // so "r:id" matches "id". The loop stops as soon as an id is found.
    QXmlStreamReader workbook(zip.part(QStringLiteral("xl/workbook.xml")));
    QString relation;
    while (!workbook.atEnd() && relation.isEmpty()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == u"sheet") {
            for (const QXmlStreamAttribute &attribute : workbook.attributes())
                if (attribute.name() == u"id")
                    relation = attribute.value().toString();
        }
    }
    QXmlStreamReader relations(zip.part(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!relations.atEnd()) {
        relations.readNext();
        if (relations.isStartElement() && relations.name() == u"Relationship"
            && relations.attributes().value(QLatin1StringView("Id")) == relation) {
            const QString target = relations.attributes().value(QLatin1StringView("Target")).toString();
            // Targets are relative to "xl/" unless they begin with "/", which means the archive
            // root: "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml".
            return target.startsWith(u'/') ? target.mid(1) : QString(QStringLiteral("xl/") + target);
        }
    }
    // Used when no relationship carries the id.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

// "BC12" -> 54 (zero-based column); -1 when the reference has no letters.
int columnOf(QStringView reference)
{
    // Base 26 with A as 1, on capital letters only: "BC12" gives B→2, then C→2*26+3=55, stops at
    // '1' and returns 54.
    int column = 0;
    int letters = 0;
    for (QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        ++letters;
    }
    return letters ? column - 1 : -1;
}

} // namespace

SheetRows readXlsx(const QString &path)
{
    ZipArchive zip(path);
    if (!zip.isOpen())
        throw SheetError(cannotRead(path) + QStringLiteral("：不是 Excel 2007 以上的工作簿（.xlsx）"));
    // Without a shared strings part the list is empty, so every "s" cell reads as empty text.
    const QStringList strings = sharedStrings(zip.part(QStringLiteral("xl/sharedStrings.xml")));
    const QByteArray sheet = zip.part(firstSheetPart(zip));
    if (sheet.isEmpty())
        throw SheetError(cannotRead(path) + QStringLiteral("：工作簿中没有工作表"));

    SheetRows result;
    QXmlStreamReader reader(sheet);
    QStringList row;
    QString type;
    int column = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == u"row") {
                // Rows left out of the file are empty rows: line numbers stay the sheet's.
                const int number = reader.attributes().value(QLatin1StringView("r")).toInt();
                // The "r" attribute is one-based. Empty rows are added until this row, appended at
                // its end tag, lands at index number-1: rows 1 and 4 in the file get two empty
                // rows between them. A missing "r" reads as 0 and adds none.
                while (number > 0 && result.rows.size() < number - 1)
                    result.rows << QStringList();
                row.clear();
                column = 0;
            } else if (name == u"c") {
                // A cell's own reference sets its column; a cell without one takes the column
                // after the previous cell (see the end-tag branch).
                const int referenced = columnOf(reader.attributes().value(QLatin1StringView("r")));
                if (referenced >= 0)
                    column = referenced;
                // The type is kept until the next <c>, and decides how that cell's value text is
                // read.
                type = reader.attributes().value(QLatin1StringView("t")).toString();
            } else if (name == u"v" || (name == u"t" && type == u"inlineStr")) {
                // Inline strings keep their text in <t> inside <is>; IncludeChildElements collects
                // text of nested elements too.
                QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                // An index past the end gives empty text (QList::value). Types other than "s", "n"
                // and none, such as "str", "b" or "e", pass as stored, so a boolean reads "1" or
                // "0".
                if (type == u"s")
                    text = strings.value(text.toInt());
                else if (type.isEmpty() || type == u"n")
                    text = numberText(text);
                // Pads with empty cells so that the value lands at its sheet column.
                while (row.size() <= column)
                    row << QString();
                row[column] = text;
            }
        } else if (reader.isEndElement()) {
            if (reader.name() == u"c") {
                ++column;
            } else if (reader.name() == u"row") {
                dropTrailingEmpty(row);
                result.rows << row;
            }
        }
    }
    // A malformed sheet throws instead of returning the rows read before the error.
    if (reader.hasError())
        throw SheetError(cannotRead(path) + QStringLiteral("：工作表内容有误（%1）").arg(reader.errorString()));
    while (!result.rows.isEmpty() && result.rows.last().isEmpty())
        result.rows.removeLast();
    return result;
}

SheetRows readXls(const QString &path)
{
    const void *handle = nullptr;
    // The handle is closed even when opening failed, in case freexl allocated it before failing.
    if (freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        throw SheetError(cannotRead(path) + QStringLiteral("：不是 Excel 97-2003 工作簿（.xls）"));
    }
    // From here the handle is closed on every way out of the function, throws included.
    struct Closer
    {
        const void *handle;
        ~Closer() { freexl_close(handle); }
    } closer{handle};
    unsigned int rows = 0;
    unsigned short columns = 0;
    // Worksheet 0 is the first one in the file.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        throw SheetError(cannotRead(path) + QStringLiteral("：工作簿中没有工作表"));
    SheetRows result;
    result.rows.reserve(int(rows));
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            QString text;
            // Cells freexl cannot read, and those of other types such as empty cells, stay as
            // empty strings, so later cells keep their column.
            if (freexl_get_cell_value(handle, r, c, &cell) == FREEXL_OK) {
                switch (cell.type) {
                case FREEXL_CELL_INT: text = QString::number(cell.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = numberText(cell.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                // freexl hands dates and times over as text, which is taken as it is.
                case FREEXL_CELL_TIME: text = QString::fromUtf8(cell.value.text_value); break;
                default: break;
                }
            }
            row << text;
        }
        dropTrailingEmpty(row);
        result.rows << row;
    }
    while (!result.rows.isEmpty() && result.rows.last().isEmpty())
        result.rows.removeLast();
    return result;
}

QString decodeGbk(const QByteArray &bytes)
{
    // iconv as for the scales' files, the other way round; GB18030 reads every GBK byte
    // sequence and, unlike plain GBK, the few codes spreadsheet programs add.
    const iconv_t handle = iconv_open("UTF-16LE", "GB18030");
    // Without a converter each byte becomes one character (Latin-1).
    if (handle == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QString text;
    // Each input byte yields at most two bytes of UTF-16LE (one to four bytes give at most four
    // output bytes). A full buffer is still handled, through E2BIG.
    QByteArray out(bytes.size() * 2 + 4, Qt::Uninitialized);
    // iconv takes a non-const char **; the input bytes are only read.
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char *to = out.data();
        size_t outLeft = size_t(out.size());
        const size_t converted = iconv(handle, &in, &inLeft, &to, &outLeft);
        // Appends what this pass wrote; outLeft tells how much of the buffer is still unused, and
        // each pass writes from its start again.
        text += QStringView(reinterpret_cast<const char16_t *>(out.constData()), qsizetype((out.size() - qsizetype(outLeft)) / 2)).toString();
        // E2BIG only means the buffer filled up, so the loop runs again with the buffer emptied.
        // Any other error costs one byte and one U+FFFD, and decoding goes on after it.
        if (converted == size_t(-1) && inLeft > 0) {
            if (errno == E2BIG)
                continue;
            text += QChar(QChar::ReplacementCharacter); // a byte no GBK character begins with
            ++in;
            --inLeft;
        }
    }
    iconv_close(handle);
    return text;
}

SheetRows readCsv(const QByteArray &bytes)
{
    QString text;
    // With the byte-order mark the rest is taken as UTF-8 without any check.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        // Stateless decoding of the whole input at once: one invalid sequence anywhere sets
        // hasError, and then all the bytes are decoded as GB18030 instead.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8(bytes);
        if (utf8.hasError())
            text = decodeGbk(bytes);
    }
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    const QStringView firstLine = QStringView(text).left(firstLineEnd < 0 ? text.size() : firstLineEnd);
    // Only the first line decides the separator: "a\tb" gives tab, "a,b\tc" gives comma.
    const QChar separator = firstLine.contains(u'\t') && !firstLine.contains(u',') ? QChar(u'\t') : QChar(u',');

    SheetRows result;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool rowHasContent = false;
    auto endCell = [&] {
        row << cell;
        cell.clear();
    };
    // Closes the last cell too. A blank line therefore still adds a row, empty after
    // dropTrailingEmpty, so row numbers follow the lines.
    auto endRow = [&] {
        endCell();
        dropTrailingEmpty(row);
        result.rows << row;
        row.clear();
        rowHasContent = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes separators and line breaks belong to the cell; a doubled quote stands
            // for one quote.
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == u'"' && cell.isEmpty()) {
            quoted = true;
            rowHasContent = true;
        } else if (c == separator) {
            endCell();
            rowHasContent = true;
        } else if (c == u'\n') {
            endRow();
        } else if (c != u'\r') {
            cell += c;
            rowHasContent = true;
        }
    }
    // A last line without a line break still counts; text that ends in a line break adds no extra
    // row.
    if (rowHasContent || !cell.isEmpty())
        endRow();
    while (!result.rows.isEmpty() && result.rows.last().isEmpty())
        result.rows.removeLast();
    return result;
}

SheetRows readCsvFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(cannotRead(path) + QStringLiteral("：") + file.errorString());
    return readCsv(file.readAll());
}

SheetRows readSheet(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Existence is checked first, so a missing file gets the same message whatever its suffix.
    if (!QFileInfo::exists(path))
        throw SheetError(QStringLiteral("文件 %1 不存在").arg(path));
    if (suffix == u"xlsx")
        return readXlsx(path);
    if (suffix == u"xls")
        return readXls(path);
    // A .txt file is read as comma- or tab-separated text.
    if (suffix == u"csv" || suffix == u"txt")
        return readCsvFile(path);
    // A path without a suffix shows a bare "." in the message.
    throw SheetError(QStringLiteral("不能导入 .%1 文件：请选择 .xlsx、.xls 或 .csv 文件").arg(suffix));
}

QByteArray csvText(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (QString cell : row) {
            // Only cells with a comma, quote or line break are quoted, and their quotes are
            // doubled: a"b becomes "a""b". Tabs are left as they are.
            if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
                cell.replace(QStringLiteral("\""), QStringLiteral("\"\""));
                cell = u'"' + cell + u'"';
            }
            cells << cell;
        }
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    // The byte-order mark written here is the one readCsv strips when the file is read back.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace pk::importing
