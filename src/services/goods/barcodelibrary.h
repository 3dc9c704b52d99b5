#pragma once

#include "core/money.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace pk {

class LocalSqliteConnection;

// The barcode library: an SQLite file "BBM.db" in the program's folder with one table
// Goods (G_BarCode, G_Name, G_Unit, G_Price) of common goods, from which the goods
// editor fills in a new item by its barcode.
//
// The file may come from elsewhere and be shared by several programs, so it is opened
// read-only through a connection of its own: nothing is ever written to it, no journal
// mode is changed and no function is installed, unlike the shop's database.
class BarcodeLibrary
{
public:
    static const QString FileName;        // "BBM.db"
    static const QString FileMissing;     // "条码库文件 BBM.db 不存在：", followed by the path
    static const QString NotALibrary;     // "条码库文件无法读取：不是 SQLite 数据库，或其中没有 Goods 表：", followed by the path

    enum class Outcome { Opened, FileMissing, NotALibrary };
    struct Opening
    {
        Outcome outcome = Outcome::NotALibrary;
        std::unique_ptr<BarcodeLibrary> library; // set when opened
        QString message;                          // for the user when not opened
    };
    // The library "BBM.db" in the folder (the program's folder).
    static Opening openIn(const QString &folder);
    static Opening openFile(const QString &path);

    ~BarcodeLibrary();
    BarcodeLibrary(const BarcodeLibrary &) = delete;
    BarcodeLibrary &operator=(const BarcodeLibrary &) = delete;

    const QString &path() const { return m_path; }

    struct Entry
    {
        QString name;
        QString unit;
        std::optional<Money> price; // nothing when the library holds no usable price
    };
    // The goods with exactly this barcode; nothing when the library has none.
    // Throws DbError when the file can no longer be read.
    std::optional<Entry> find(const QString &barcode) const;

    struct BadLine
    {
        int line = 0; // counted from 1, the header included
        QString reason;
    };
    struct BuildReport
    {
        bool written = false; // the library file was written (and replaced any old one)
        int rowsWritten = 0;
        QList<BadLine> badLines; // skipped; every other line was written
        QString error;           // why nothing was written
    };
    // Writes the library from a UTF-8 CSV file of lines "barcode,name,unit,price" (a header
    // line, double-quoted fields and a byte-order mark are allowed). Bad lines are skipped
    // and reported; a barcode seen again keeps its first line. The file appears complete or
    // not at all: an existing library is replaced only once the new one is written, and
    // when no line is usable nothing is written.
    static BuildReport build(const QString &csvPath, const QString &libraryPath);

private:
    BarcodeLibrary(QString path, std::unique_ptr<LocalSqliteConnection> connection);

    QString m_path;
    std::unique_ptr<LocalSqliteConnection> m_connection;
};

} // namespace pk
