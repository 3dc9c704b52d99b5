// An Excel 97-2003 workbook: BIFF8 records in the "Workbook" stream of a compound file.

#include "gridexport.h"

#include <QHash>
#include <QtEndian>

#include <cstring>

namespace pk::exporting {

namespace {

// The largest record body written. SharedStrings::write opens a CONTINUE record once the next
// string would pass it, and record() stores body sizes in 16 bits.
constexpr int MaxRecordBody = 8224;
// Row numbers are written as 16-bit values with the caption in row 0, so 65535 data rows end at
// row 65535, the highest a quint16 holds. excelWorkbook starts a new sheet after that many rows.
constexpr int MaxRowsPerSheet = 65535; // plus the caption row

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Copies the double's bit pattern into an integer so it can be put into little-endian order like
// the other fields.
void putDouble(QByteArray &out, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    out.append(b, 8);
}

void putUtf16(QByteArray &out, const QString &text)
{
    for (QChar c : text)
        put16(out, c.unicode());
}

// Appends one record as a 16-bit id, a 16-bit body length, then the body. Callers keep bodies at
// or under MaxRecordBody so the length does not wrap.
void record(QByteArray &stream, quint16 id, const QByteArray &body)
{
    put16(stream, id);
    put16(stream, quint16(body.size()));
    stream += body;
}

QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600); // BIFF8
    put16(b, kind);   // 0x0005 workbook globals, 0x0010 worksheet
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 6);
    return b;
}

// The font name is stored as a one-byte character count, a flag of 1 for UTF-16LE, then the
// characters, the same layout excelWorkbook uses for sheet names.
QByteArray font(bool bold)
{
    QByteArray b;
    put16(b, 200); // 10 pt in twentieths
    put16(b, 0);
    put16(b, 0x7FFF);
    put16(b, bold ? 700 : 400);
    put16(b, 0);
    b.append(char(0)).append(char(0)).append(char(134)).append(char(0)); // underline, family, GB2312 charset, reserved
    const QString name = QStringLiteral("宋体");
    b.append(char(name.size())).append(char(1));
    putUtf16(b, name);
    return b;
}

QByteArray xf(quint16 fontIndex, bool style)
{
    QByteArray b;
    put16(b, fontIndex);
    put16(b, 0);                            // General number format
    put16(b, style ? 0xFFF5 : 0x0001);      // style XFs have no parent; cells take style 0
    b.append(char(0x20));                   // bottom aligned
    b.append(char(0)).append(char(0));
    b.append(char(style ? 0x00 : 0xF8));    // attributes a cell XF sets itself
    put32(b, 0);
    put32(b, 0);
    put16(b, 0x20C0);                       // pattern colours: automatic
    return b;
}

// Characters from the listed set become underscores, so "A/B" gives "A_B". The text is then
// trimmed and cut to 25 characters, and an empty result becomes "Sheet". Later sheets get a suffix
// from 2 upward: index 1 of "Stock" gives "Stock_2".
QString sheetName(QString name, int index)
{
    for (QChar bad : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        name.replace(bad, u'_');
    name = name.trimmed().left(25);
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    return index == 0 ? name : name + QStringLiteral("_%1").arg(index + 1);
}

// The shared string table: each distinct text once, records continued every 8224 bytes.
class SharedStrings
{
public:
    // Counts every use, repeats included, for the total that write() puts first. Equal texts share
    // one index.
    quint32 indexOf(const QString &text)
    {
        ++m_total;
        QString stored = text.left(4000); // one string must fit in one record
        // Cut at 4000 characters, an entry is at most 3 + 8000 bytes, below MaxRecordBody. Texts
        // that agree in their first 4000 characters map to the same entry.
        auto it = m_indexes.constFind(stored);
        if (it != m_indexes.constEnd())
            return *it;
        const quint32 index = quint32(m_strings.size());
        m_indexes.insert(stored, index);
        m_strings << stored;
        return index;
    }

    // The first body starts with the use count and the distinct count. A string whose entry would
    // push the body past MaxRecordBody closes the current record and opens the next one, so no
    // entry is split across records.
    void write(QByteArray &stream) const
    {
        QByteArray body;
        put32(body, m_total);
        put32(body, quint32(m_strings.size()));
        quint16 id = 0x00FC; // SST, then CONTINUE
        for (const QString &s : m_strings) {
            QByteArray entry;
            put16(entry, quint16(s.size()));
            entry.append(char(1)); // UTF-16LE
            putUtf16(entry, s);
            if (body.size() + entry.size() > MaxRecordBody) {
                record(stream, id, body);
                body.clear();
                id = 0x003C;
            }
            body += entry;
        }
        record(stream, id, body);
    }

private:
    QHash<QString, quint32> m_indexes;
    QStringList m_strings;
    quint32 m_total = 0;
};

// Writes table rows firstRow to firstRow + rowCount - 1 below a caption row. The strings table is
// shared by all sheets, so each distinct text is stored once in the workbook.
QByteArray worksheet(const GridTable &table, int firstRow, int rowCount, SharedStrings &strings)
{
    const int columns = int(table.captions.size());
    QByteArray sheet;
    record(sheet, 0x0809, bof(0x0010));
    QByteArray dimensions;
    put32(dimensions, 0);
    // The row bound counts the caption row: 10 data rows occupy rows 0 to 10, and the value
    // written is 11.
    put32(dimensions, quint32(rowCount + 1));
    put16(dimensions, 0);
    put16(dimensions, quint16(columns));
    put16(dimensions, 0);
    record(sheet, 0x0200, dimensions);
    for (int c = 0; c < columns; ++c) {
        QByteArray colinfo;
        put16(colinfo, quint16(c));
        put16(colinfo, quint16(c));
        // Converts a width in pixels: 80 pixels gives 80 * 256 / 7 = 2925. The clamp keeps the
        // result between 256 and 255 * 256.
        put16(colinfo, quint16(std::clamp(table.widths.value(c, 80) * 256 / 7, 256, 255 * 256)));
        put16(colinfo, 15);
        put16(colinfo, 0);
        put16(colinfo, 0);
        record(sheet, 0x007D, colinfo);
    }
    QByteArray window;
    put16(window, 0x06B6);
    put16(window, 0);
    put16(window, 0);
    put32(window, 0x40);
    put16(window, 0);
    put16(window, 0);
    put32(window, 0);
    record(sheet, 0x023E, window);

    // Text cells refer to the shared string table by index instead of holding their text.
    auto text = [&](int row, int column, const QString &value, quint16 xfIndex) {
        QByteArray cell;
        put16(cell, quint16(row));
        put16(cell, quint16(column));
        put16(cell, xfIndex);
        put32(cell, strings.indexOf(value));
        record(sheet, 0x00FD, cell); // LABELSST
    };
    // Captions use cell format 16, the bold one, and data cells use 15; both are set up in
    // excelWorkbook.
    for (int c = 0; c < columns; ++c)
        text(0, c, table.captions.at(c), 16);
    for (int r = 0; r < rowCount; ++r) {
        const QList<GridCell> &row = table.rows.at(firstRow + r);
        // A row shorter than the captions leaves its last cells out, and cells beyond the captions
        // are dropped.
        for (int c = 0; c < columns && c < row.size(); ++c) {
            const GridCell &cell = row.at(c);
            // A cell with a number is written as a number, whatever its displayed text. A cell
            // with neither a number nor text is not written at all.
            if (cell.number) {
                QByteArray number;
                put16(number, quint16(r + 1));
                put16(number, quint16(c));
                put16(number, 15);
                putDouble(number, *cell.number);
                record(sheet, 0x0203, number); // NUMBER
            } else if (!cell.text.isEmpty()) {
                text(r + 1, c, cell.text, 15);
            }
        }
    }
    record(sheet, 0x000A, QByteArray());
    return sheet;
}

// A compound file with the one stream "Workbook", in 512-byte sectors. The stream is at
// least 4096 bytes long so that it lives in regular sectors (no mini stream needed).
QByteArray compoundFile(QByteArray workbook)
{
    constexpr quint32 FreeSector = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSector = 0xFFFFFFFD, DifatSector = 0xFFFFFFFC;
    // The padding is added before streamSize is taken, so the directory reports at least 4096
    // bytes.
    if (workbook.size() < 4096)
        workbook.append(QByteArray(4096 - workbook.size(), '\0'));
    const quint32 streamSize = quint32(workbook.size());
    // Rounds up to whole sectors: 10000 bytes give 20 sectors, padded to 10240 bytes on the next
    // line, while the directory still reports 10000.
    const quint32 streamSectors = (streamSize + 511) / 512;
    workbook.append(QByteArray(int(streamSectors * 512 - streamSize), '\0'));

    // Sectors: the stream, one directory sector, the FAT, and DIFAT sectors beyond 109 FAT sectors.
    quint32 fatSectors = 1, difatSectors = 0;
    // Each FAT sector maps 128 sectors, including the FAT and DIFAT sectors themselves, so adding
    // one can require another. The loop repeats until the counts stop changing; the header lists
    // 109 FAT sectors, and each DIFAT sector lists 127 more. With 20 stream sectors the total is
    // 22, so one FAT sector suffices on the first pass.
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 neededFat = (total + 127) / 128;
        const quint32 neededDifat = neededFat > 109 ? (neededFat - 109 + 126) / 127 : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = neededFat;
        difatSectors = neededDifat;
    }
    // This sector order matches the order in which the file is assembled below: stream, directory,
    // FAT, DIFAT.
    const quint32 directorySector = streamSectors;
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + fatSectors;
    const quint32 totalSectors = firstDifat + difatSectors;

    // Entries beyond totalSectors in the last FAT sector stay marked free.
    QVector<quint32> fat(int(fatSectors * 128), FreeSector);
    for (quint32 s = 0; s < streamSectors; ++s)
        fat[int(s)] = s + 1 < streamSectors ? s + 1 : EndOfChain;
    fat[int(directorySector)] = EndOfChain;
    for (quint32 s = 0; s < fatSectors; ++s)
        fat[int(firstFat + s)] = FatSector;
    for (quint32 s = 0; s < difatSectors; ++s)
        fat[int(firstDifat + s)] = DifatSector;
    Q_ASSERT(totalSectors <= quint32(fat.size()));

    // The header fills exactly 512 bytes (76 bytes of fields plus 109 FAT sector numbers), so
    // sector 0 begins right after it.
    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);
    put32(header, fatSectors);
    put32(header, directorySector);
    put32(header, 0);
    put32(header, 4096);
    put32(header, EndOfChain);
    put32(header, 0);
    // Without DIFAT sectors the chain start is EndOfChain, and all FAT sector numbers fit in the
    // 109 slots below.
    put32(header, difatSectors ? firstDifat : EndOfChain);
    put32(header, difatSectors);
    for (quint32 i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? firstFat + i : FreeSector);

    // Builds a 128-byte directory entry. It holds the name in UTF-16 padded to 64 bytes and the
    // name's length in bytes counting a terminating zero ("Workbook" gives 18). Then come the
    // type, the colour, no siblings and the given child, followed by the start sector and the
    // size.
    auto entry = [](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        putUtf16(e, name);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1)); // black
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 8 + 8, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    // The four entries fill the one 512-byte directory sector. The root's child 1 is the Workbook
    // entry; the root has no mini stream, hence EndOfChain and size 0. The last two entries are
    // empty.
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0)
        + entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, streamSize) + entry(QString(), 0, 0xFFFFFFFF, 0, 0)
        + entry(QString(), 0, 0xFFFFFFFF, 0, 0);

    // The byte order here must match the sector numbers assigned above.
    QByteArray file = header + workbook + directory;
    for (quint32 v : fat)
        put32(file, v);
    // Each DIFAT sector lists the next 127 FAT sector numbers after the 109 in the header, then
    // the number of the next DIFAT sector or EndOfChain.
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i < 127; ++i) {
            const quint32 fatIndex = 109 + d * 127 + i;
            put32(file, fatIndex < fatSectors ? firstFat + fatIndex : FreeSector);
        }
        put32(file, d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
    }
    return file;
}

} // namespace

// Builds the sheets first so the globals can list their names. It then writes the globals
// substream, patches each sheet's stream offset into its sheet record, and wraps the globals
// followed by the sheets in a compound file.
QByteArray excelWorkbook(const GridTable &table, const QString &title)
{
    SharedStrings strings;
    QList<QByteArray> sheets;
    QStringList names;
    const int rows = int(table.rows.size());
    // The index == 0 condition gives an empty table one sheet with captions only. 70000 rows give
    // two sheets: 65535 rows in the first, then 4465 in one named with the suffix _2.
    for (int first = 0, index = 0; first < rows || index == 0; first += MaxRowsPerSheet, ++index) {
        sheets << worksheet(table, first, std::min(MaxRowsPerSheet, rows - first), strings);
        names << sheetName(title, index);
    }

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray codepage;
    put16(codepage, 1200); // UTF-16
    record(globals, 0x0042, codepage);
    QByteArray window;
    for (quint16 v : {quint16(0), quint16(0), quint16(0x4000), quint16(0x2000), quint16(0x0038), quint16(0), quint16(0),
                      quint16(1), quint16(0x0258)})
        put16(window, v);
    record(globals, 0x003D, window);
    for (int i = 0; i < 4; ++i)
        record(globals, 0x0031, font(false));
    record(globals, 0x0031, font(true)); // index 5: the caption font (index 4 does not exist)
    // The 15 style formats come first so that the cell formats get indexes 15 and 16, the numbers
    // worksheet() writes into its cells.
    for (int i = 0; i < 15; ++i)
        record(globals, 0x00E0, xf(0, true));
    record(globals, 0x00E0, xf(0, false)); // 15: cells
    record(globals, 0x00E0, xf(5, false)); // 16: captions in bold
    QByteArray style;
    put16(style, 0x8000);
    style.append(char(0)).append(char(0xFF));
    record(globals, 0x0293, style);
    QList<int> offsetFields;
    for (const QString &name : names) {
        QByteArray sheet;
        // The offset field sits right after the 4-byte record header that record() adds, hence
        // size + 4.
        offsetFields << int(globals.size()) + 4;
        put32(sheet, 0); // stream offset of the sheet, filled in below
        put16(sheet, 0);
        sheet.append(char(name.size())).append(char(1));
        putUtf16(sheet, name);
        record(globals, 0x0085, sheet);
    }
    strings.write(globals);
    record(globals, 0x000A, QByteArray());

    // The offsets are known only once the shared strings and the end record are written, since the
    // sheets follow the whole globals. With globals of 3000 bytes and a first sheet of 5000, the
    // sheets start at 3000 and 8000.
    quint32 offset = quint32(globals.size());
    for (int i = 0; i < sheets.size(); ++i) {
        qToLittleEndian(offset, globals.data() + offsetFields.at(i));
        offset += quint32(sheets.at(i).size());
    }
    QByteArray stream = globals;
    for (const QByteArray &sheet : sheets)
        stream += sheet;
    return compoundFile(stream);
}

} // namespace pk::exporting
