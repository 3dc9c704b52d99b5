/*
 * Checks the sheet import reader: readSheet reads .xlsx, .xls and CSV files into rows of text
 * cells, readCsv decodes and splits CSV bytes, and csvText writes rows back as CSV. Input it
 * cannot read throws SheetError with a message.
 */
#include "core/import/sheetreader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk::importing;

namespace {

QString fixture(const char *name)
{
    // PK_IMPORT_DATA_DIR is joined to the slash at compile time, so it has to be a string literal.
    return QStringLiteral(PK_IMPORT_DATA_DIR "/") + QString::fromLatin1(name);
}

} // namespace

// The same goods sheet saved by LibreOffice as .xlsx and .xls, and as CSV in UTF-8 and
// GBK, reads as the same rows: barcodes written as numbers keep their digits, codes
// written as text keep their leading zeros, amounts lose no digit and gain none.
TEST(SheetReader, EveryFormatReadsTheSameRows)
{
    const SheetRows csv = readSheet(fixture("goods.csv"));
    // Twelve rows including the titles: row 1 has an empty first cell, row 4 keeps its leading
    // zeros, and row 11's cell keeps its comma.
    ASSERT_EQ(csv.rows.size(), 12);
    EXPECT_EQ(csv.rows.at(0).first(), QStringLiteral("编号"));
    EXPECT_EQ(csv.rows.at(1), (QStringList{QString(), QStringLiteral("可乐"), QStringLiteral("6901234567892"), QStringLiteral("瓶"),
                                           QStringLiteral("500ml"), QStringLiteral("饮料"), QStringLiteral("2.5"), QStringLiteral("3.5")}));
    EXPECT_EQ(csv.rows.at(4).first(), QStringLiteral("00123"));
    EXPECT_EQ(csv.rows.at(11).at(1), QStringLiteral("苏打水, 柠檬味"));
    for (const char *name : {"goods_gbk.csv", "goods.xlsx", "goods.xls"}) {
        const SheetRows other = readSheet(fixture(name));
        EXPECT_EQ(other.rows, csv.rows) << name;
    }
}

TEST(SheetReader, CsvQuotingSeparatorsAndEncodings)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QList<QStringList> rows;
    };
    // The separator is a comma unless the first line has none, in which case tabs are used. Bytes
    // that fail as UTF-8 are read as GBK, and a leading byte-order mark is dropped. Trailing empty
    // lines go, while an inner one stays as an empty row.
    const QList<Case> cases{
        {"quotes, doubled quotes and a line break inside a cell", "a,\"b,\"\"c\"\"\",\"x\r\ny\"\r\n",
         {{QStringLiteral("a"), QStringLiteral("b,\"c\""), QStringLiteral("x\r\ny")}}},
        {"byte-order mark, no final line end", "\xEF\xBB\xBF名称,单位\n可乐,瓶", {{QStringLiteral("名称"), QStringLiteral("单位")}, {QStringLiteral("可乐"), QStringLiteral("瓶")}}},
        {"tabs when the titles have no comma", "名称\t单价\n可乐\t1,5\n", {{QStringLiteral("名称"), QStringLiteral("单价")}, {QStringLiteral("可乐"), QStringLiteral("1,5")}}},
        {"GBK when the bytes are no UTF-8", QByteArray("\xBF\xC9\xC0\xD6,\xC6\xBF\r\n"), {{QStringLiteral("可乐"), QStringLiteral("瓶")}}},
        {"an empty line inside keeps the line numbers", "a\n\nb\n\n", {{QStringLiteral("a")}, {}, {QStringLiteral("b")}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readCsv(c.bytes).rows, c.rows) << c.what;
}

TEST(SheetReader, RefusesWhatItCannotRead)
{
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("goods.xlsx"));
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("名称,单位\n");
    file.close();
    // Each path must throw: a text file named .xlsx, a file that does not exist, and the goods
    // fixture under a .ods name.
    for (const QString &path : {fake, dir.filePath(QStringLiteral("missing.csv")), fixture("goods.csv").replace(QStringLiteral(".csv"), QStringLiteral(".ods"))}) {
        try {
            readSheet(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const SheetError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // A .xls that is a text file.
    const QString fakeXls = dir.filePath(QStringLiteral("goods.xls"));
    QFile::copy(fake, fakeXls);
    // Copied from the fake above, so its bytes are plain text under a .xls name.
    EXPECT_THROW(readSheet(fakeXls), SheetError);
}

TEST(SheetReader, RefusedRowsFileReadsBack)
{
    const QList<QStringList> rows{{QStringLiteral("名称"), QStringLiteral("错误原因")},
                                  {QStringLiteral("苏打水, 柠檬味"), QStringLiteral("条码“69\"01”校验位错误")}};
    const QByteArray bytes = csvText(rows);
    // csvText starts with a UTF-8 byte-order mark, and its quoting lets readCsv return the rows
    // unchanged, the comma and the quote characters included.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(readCsv(bytes).rows, rows);
}
