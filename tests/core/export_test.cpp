/*
 * Tests the grid export: a sample table is written in each format, and a headless LibreOffice
 * (soffice) converts the files back so that its CSV or text output can be compared with the
 * expected contents. Other checks cover the extension rule of pathWithExtension, that a failed
 * write throws ExportError and leaves no file behind, and that a 70000-row workbook splits into
 * sheets with a readable first sheet. A failed conversion returns a marker string that shows up in
 * the compared output, rather than throwing.
 */
#include "core/export/gridexport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk::exporting;

namespace {

GridTable sampleTable()
{
    // The sample mixes the cases under test: codes with leading zeros and a long barcode that must
    // stay text, an amount with the number 2.5 beside its display text, a note with quotes and a
    // comma, empty cells, and a masked amount that has no number.
    GridTable table;
    table.captions = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("条码"), QStringLiteral("单价"), QStringLiteral("备注")};
    table.widths = {60, 120, 110, 70, 100};
    table.rows << QList<GridCell>{{QStringLiteral("00123"), {}}, {QStringLiteral("可口可乐"), {}}, {QStringLiteral("6901234567892"), {}},
                                  {QStringLiteral("￥2.50"), 2.5}, {QStringLiteral("含\"引号\",逗号"), {}}};
    table.rows << QList<GridCell>{{QStringLiteral("007"), {}}, {QStringLiteral("农夫山泉 550ml"), {}}, {QString(), {}},
                                  {QStringLiteral("*******"), {}}, {QString(), {}}};
    return table;
}

// Converts a file with LibreOffice and returns the converted text.
QString convertWithLibreOffice(const QTemporaryDir &dir, const QString &file, const QStringList &filterArgs, const QString &convertTo,
                               const QString &outputName)
{
    QProcess soffice;
    // Each conversion uses its own LibreOffice user profile inside the temporary directory, passed
    // through -env:UserInstallation.
    QStringList args{QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")), QStringLiteral("--headless")};
    args << filterArgs << QStringLiteral("--convert-to") << convertTo << QStringLiteral("--outdir") << dir.filePath(QStringLiteral("out")) << file;
    soffice.start(QStringLiteral("soffice"), args);
    // Waits up to two minutes; a timeout or a nonzero exit returns a marker carrying stderr, so
    // the failing EXPECT_EQ shows the cause.
    if (!soffice.waitForFinished(120000) || soffice.exitCode() != 0)
        return QStringLiteral("<LibreOffice failed: %1>").arg(QString::fromLocal8Bit(soffice.readAllStandardError()));
    // The output lands in out/ under the name the caller predicts from the input file.
    QFile converted(dir.filePath(QStringLiteral("out/") + outputName));
    if (!converted.open(QIODevice::ReadOnly))
        return QStringLiteral("<no output>");
    return QString::fromUtf8(converted.readAll());
}

// The LibreOffice CSV export filter, with its option string passed exactly as given.
const QString Csv = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1");
// Text cells are quoted with inner quotes doubled, the amount 2.5 appears unquoted as a number,
// empty cells stay empty, and the masked text stays text.
const QString ExpectedCsv = QStringLiteral("\"编号\",\"名称\",\"条码\",\"单价\",\"备注\"\n"
                                           "\"00123\",\"可口可乐\",\"6901234567892\",2.5,\"含\"\"引号\"\",逗号\"\n"
                                           "\"007\",\"农夫山泉 550ml\",,\"*******\",\n");

} // namespace

TEST(GridExport, EveryKindReadsBackInLibreOffice)
{
    QTemporaryDir dir;
    const GridTable table = sampleTable();
    // All five formats are written into the same directory as goods plus each format's extension.
    for (ExportFormat format : {ExportFormat::Excel, ExportFormat::Text, ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Xlsx})
        writeTable(table, format, dir.filePath(QStringLiteral("goods.") + extensionOf(format)), QStringLiteral("货品资料"));

    // A genuine workbook: codes and barcodes stay text, amounts stay numbers.
    EXPECT_EQ(convertWithLibreOffice(dir, dir.filePath(QStringLiteral("goods.xls")), {}, Csv, QStringLiteral("goods.csv")), ExpectedCsv);
    // The HTML file, read with the web-query import filter, must give the same CSV as the xls
    // workbook.
    EXPECT_EQ(convertWithLibreOffice(dir, dir.filePath(QStringLiteral("goods.htm")), {QStringLiteral("--infilter=calc_HTML_WebQuery")}, Csv,
                                     QStringLiteral("goods.csv")),
              ExpectedCsv);
    // The 2007 workbook shows amounts with two decimals.
    EXPECT_EQ(convertWithLibreOffice(dir, dir.filePath(QStringLiteral("goods.xlsx")), {}, Csv, QStringLiteral("goods.csv")),
              QString(ExpectedCsv).replace(QStringLiteral(",2.5,"), QStringLiteral(",2.50,")));
    // Tab-separated text carries no types: the reader is told which columns hold codes.
    const QString fromText = convertWithLibreOffice(
        dir, dir.filePath(QStringLiteral("goods.txt")),
        {QStringLiteral("--infilter=Text - txt - csv (StarCalc):9,34,76,1,1/2/2/2/3/2/4/1/5/2")}, Csv, QStringLiteral("goods.csv"));
    // Text keeps only the display text, so the amount comes back as the quoted "￥2.50" string.
    EXPECT_EQ(fromText, QString(ExpectedCsv).replace(QStringLiteral(",2.5,"), QStringLiteral(",\"￥2.50\",")));
    // The Word document holds the title and one cell per line.
    const QString fromRtf = convertWithLibreOffice(dir, dir.filePath(QStringLiteral("goods.rtf")), {},
                                                   QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("goods.txt"));
    // Compared with contains, because the converted text carries more than these lines.
    EXPECT_TRUE(fromRtf.contains(QStringLiteral("货品资料\n编号\n名称\n条码\n单价\n备注\n00123\n可口可乐\n6901234567892\n￥2.50\n")))
        << fromRtf.toStdString();

    QFile text(dir.filePath(QStringLiteral("goods.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().startsWith("\xEF\xBB\xBF\xE7\xBC\x96\xE5\x8F\xB7\t")) << "UTF-8 with a byte-order mark";
}

TEST(GridExport, ExtensionRuleAndFailuresLeaveNoFile)
{
    // An extension is appended only when the path lacks it.
    EXPECT_EQ(pathWithExtension(QStringLiteral("/tmp/list"), ExportFormat::Text), QStringLiteral("/tmp/list.txt"));
    // The existing extension is compared regardless of case.
    EXPECT_EQ(pathWithExtension(QStringLiteral("/tmp/LIST.TXT"), ExportFormat::Text), QStringLiteral("/tmp/LIST.TXT"));
    // Another format's extension is kept, and the new one is appended after it.
    EXPECT_EQ(pathWithExtension(QStringLiteral("/tmp/list.xls"), ExportFormat::Html), QStringLiteral("/tmp/list.xls.htm"));
    EXPECT_EQ(pathWithExtension(QStringLiteral("/tmp/abchtm"), ExportFormat::Html), QStringLiteral("/tmp/abchtm"))
        << "only the last three characters are compared";
    EXPECT_EQ(pathWithExtension(QStringLiteral("/tmp/list.XLSX"), ExportFormat::Xlsx), QStringLiteral("/tmp/list.XLSX"));
    // A name ending in .xls is not taken for an xlsx name, so .xlsx is appended.
    EXPECT_EQ(pathWithExtension(QStringLiteral("/tmp/list.xls"), ExportFormat::Xlsx), QStringLiteral("/tmp/list.xls.xlsx"));

    QTemporaryDir dir;
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/list.xls"));
    // Writing into a missing folder must throw, and the message must name the file.
    try {
        writeTable(sampleTable(), ExportFormat::Excel, missingFolder, QStringLiteral("列表"));
        FAIL() << "writing into a missing folder succeeded";
    } catch (const ExportError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("list.xls")));
    }
    // The failed write must leave no file at the target path.
    EXPECT_FALSE(QFile::exists(missingFolder));
    EXPECT_THROW(writeTable(sampleTable(), ExportFormat::Xlsx, dir.filePath(QStringLiteral("no/such/folder/list.xlsx")), QStringLiteral("列表")),
                 ExportError);
    // No stray or temporary file, hidden ones included, remains after either failure.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(GridExport, LargeWorkbooksSplitIntoSheetsAndStayReadable)
{
    GridTable table;
    table.captions = {QStringLiteral("编号"), QStringLiteral("数量"), QStringLiteral("说明")};
    const QString filler = QStringLiteral("这是一段较长的说明文字，用来让工作簿超过七兆字节，从而需要更多的文件分配表扇区。");
    // 70000 rows, more than one sheet holds; the codes are zero-padded to six digits, and the
    // second column carries a number.
    for (int i = 0; i < 70000; ++i)
        table.rows << QList<GridCell>{{QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), {}}, {QString::number(i), double(i)},
                                      {filler + QString::number(i), {}}};
    const QByteArray workbook = excelWorkbook(table, QStringLiteral("大表"));
    EXPECT_GT(workbook.size(), 109 * 128 * 512) << "large enough to need more FAT sectors than the header lists";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(workbook);
    file.close();
    const QString csv = convertWithLibreOffice(dir, path, {}, Csv, QStringLiteral("big.csv"));
    const QStringList lines = csv.split(u'\n', Qt::SkipEmptyParts);
    // Only the first sheet reaches the CSV, so the rows beyond it are absent.
    ASSERT_EQ(lines.size(), 65536) << "the first sheet: captions and 65535 rows";
    EXPECT_EQ(lines.at(1), QStringLiteral("\"000000\",0,\"%1\"").arg(filler + u'0'));
    // Row index 65534 is the last row on the first sheet.
    EXPECT_EQ(lines.last(), QStringLiteral("\"065534\",65534,\"%1\"").arg(filler + QStringLiteral("65534")));
}
