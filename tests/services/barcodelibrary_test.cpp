/*
 * Tests the barcode library: building its file from a CSV of barcode, name, unit and price;
 * opening a file that may be missing, foreign or not a library at all; and looking up entries by
 * barcode. Each test works in a QTemporaryDir, so every file it makes goes away with the
 * directory. openLibrary turns a failed opening into a test failure and returns a null library,
 * which the callers then check with ASSERT_NE. makeForeignLibrary writes SQLite files through a
 * QSqlDatabase connection separate from the library's own. The tests then compare bytes,
 * modification times and directory listings to show that opening leaves a file as it was and that
 * a build replaces the old library whole or not at all.
 */
#include "services/goods/barcodelibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// ASSERT_TRUE inside a void helper returns only from the helper when the open fails; the calling
// test is marked failed but carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// An unreadable or missing file reads as an empty array, so the before-and-after comparisons still
// have something to compare.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Expected prices are compared as Money values rather than as text, so "3" and a stored 3.0 count
// as equal.
Money money(const char *text)
{
    return *Money::parse(QLatin1StringView(text));
}

// The library in the folder; fails the test when it does not open.
std::unique_ptr<BarcodeLibrary> openLibrary(const QString &path)
{
    BarcodeLibrary::Opening opening = BarcodeLibrary::openFile(path);
    // EXPECT rather than ASSERT, so a failed opening still returns its null library and the
    // caller's own ASSERT_NE stops the test.
    EXPECT_EQ(opening.outcome, BarcodeLibrary::Outcome::Opened) << opening.message.toStdString();
    return std::move(opening.library);
}

// A library written by another program, through a connection of the test's own.
void makeForeignLibrary(const QString &path, const QStringList &statements)
{
    // A connection name of its own keeps this handle apart from Qt's default connection and from
    // any connection the library opens.
    const QString name = QStringLiteral("foreign-library");
    {
        // The inner block destroys the QSqlDatabase and QSqlQuery before removeDatabase, as Qt
        // requires; a connection still in use when it is removed makes Qt warn.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const QString &sql : statements)
            ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TEST(BarcodeLibrary, BuildsFromCsvSkippingAndReportingBadLines)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("goods.csv"));
    writeFile(csv, QStringLiteral(
        "条码,名称,单位,价格\r\n"                          // 1: header
        "6901234567892,可口可乐,瓶,3\r\n"                 // 2
        "6901234567908,\"饼干, 苏打 \"\"原味\"\"\",包,12.3456\r\n" // 3: a quoted name with a comma and quotes
        "\r\n"                                             // 4: blank
        "6901234567915,雪碧,瓶\r\n"                        // 5: three fields
        ",无条码,个,1\r\n"                                 // 6: no barcode
        "6901234567922,矿泉水,瓶,一元\r\n"                 // 7: no number
        "6901234567939,牙膏,支,1.23456\r\n"                // 8: five decimals
        "6901234567892,可乐重复,瓶,4\r\n"                  // 9: barcode of line 2
        "6901234567946,\"未闭合,瓶,1\r\n"                  // 10: quote left open
        " 6901234567953 , 纸巾 ,包, .5 \r\n"               // 11: spaces around fields
        "6901234567960,散装糖,,0.1\n"                     // 12: no unit, LF only
    ).toUtf8());
    const QString path = dir.filePath(BarcodeLibrary::FileName);

    const BarcodeLibrary::BuildReport report = BarcodeLibrary::build(csv, path);
    ASSERT_TRUE(report.written) << report.error.toStdString();
    EXPECT_EQ(report.rowsWritten, 4);
    QList<int> badLines;
    for (const BarcodeLibrary::BadLine &bad : report.badLines)
        badLines.append(bad.line);
    EXPECT_EQ(badLines, (QList<int>{5, 6, 7, 8, 9, 10}));
    // The size is asserted before indexing [3] and [4], so a short report fails here instead of
    // reading out of range.
    ASSERT_EQ(report.badLines.size(), 6);
    EXPECT_TRUE(report.badLines[3].reason.contains(QStringLiteral("1.23456"))) << report.badLines[3].reason.toStdString();
    EXPECT_TRUE(report.badLines[4].reason.contains(QStringLiteral("第 2 行"))) << report.badLines[4].reason.toStdString();

    const std::unique_ptr<BarcodeLibrary> library = openLibrary(path);
    ASSERT_NE(library, nullptr);
    struct Expected
    {
        const char *barcode;
        QString name;
        QString unit;
        const char *price;
    };
    for (const Expected &e : {Expected{"6901234567892", QStringLiteral("可口可乐"), QStringLiteral("瓶"), "3"},
                              Expected{"6901234567908", QStringLiteral("饼干, 苏打 \"原味\""), QStringLiteral("包"), "12.3456"},
                              Expected{" 6901234567953", QStringLiteral("纸巾"), QStringLiteral("包"), "0.5"},
                              Expected{"6901234567960", QStringLiteral("散装糖"), QString(), "0.1"}}) {
        const std::optional<BarcodeLibrary::Entry> entry = library->find(QString::fromLatin1(e.barcode));
        ASSERT_TRUE(entry.has_value()) << e.barcode;
        EXPECT_EQ(entry->name, e.name) << e.barcode;
        EXPECT_EQ(entry->unit, e.unit) << e.barcode;
        EXPECT_EQ(entry->price, money(e.price)) << e.barcode;
    }
    // The rejected lines' barcodes, the header's first field and the empty string must find
    // nothing.
    for (const char *absent : {"6901234567915", "6901234567922", "6901234567939", "6901234567946", "条码", ""})
        EXPECT_FALSE(library->find(QString::fromUtf8(absent)).has_value()) << absent;
}

// A library made elsewhere may hold its prices as integers, reals or text; each is read
// exactly. Opening and reading it leaves the file exactly as it was, with nothing beside it.
TEST(BarcodeLibrary, ReadsAnotherProgramsFileWithoutTouchingIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(BarcodeLibrary::FileName);
    // G_Price is declared without a type, so SQLite keeps each value as inserted: the integer 3,
    // the real 2.35, the text '12.3456', NULL and unparseable text.
    makeForeignLibrary(path, {QStringLiteral("CREATE TABLE Goods (G_BarCode varchar(30), G_Name varchar(40), G_Unit varchar(4), G_Price)"),
                              QStringLiteral("INSERT INTO Goods VALUES ('1', '整数', '个', 3), ('2', '小数', '个', 2.35), "
                                             "('3', '文本', '个', '12.3456'), ('4', '无价', '个', NULL), ('5', '乱价', '个', '约两元')")});
    // The bytes and the modification time are taken before the library opens, to show afterwards
    // that reading changed neither.
    const QByteArray bytes = contentOf(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        const std::unique_ptr<BarcodeLibrary> library = openLibrary(path);
        ASSERT_NE(library, nullptr);
        struct Case
        {
            const char *barcode;
            std::optional<Money> price;
        };
        // Barcodes 4 and 5 still return an entry; only the price is absent, whether it is NULL or
        // text that is not a number.
        for (const Case &c : {Case{"1", money("3")}, Case{"2", money("2.35")}, Case{"3", money("12.3456")}, Case{"4", std::nullopt},
                              Case{"5", std::nullopt}}) {
            const std::optional<BarcodeLibrary::Entry> entry = library->find(QString::fromLatin1(c.barcode));
            ASSERT_TRUE(entry.has_value()) << c.barcode;
            EXPECT_EQ(entry->price, c.price) << c.barcode;
        }
        EXPECT_FALSE(library->find(QStringLiteral("6")).has_value());
    }
    EXPECT_EQ(contentOf(path), bytes);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{BarcodeLibrary::FileName});
}

TEST(BarcodeLibrary, TellsAMissingFileFromAFileThatIsNoLibrary)
{
    QTemporaryDir dir;
    // openIn looks for FileName inside the given folder, and the message is the FileMissing prefix
    // followed by that full path.
    const BarcodeLibrary::Opening missing = BarcodeLibrary::openIn(dir.path());
    EXPECT_EQ(missing.outcome, BarcodeLibrary::Outcome::FileMissing);
    EXPECT_EQ(missing.library, nullptr);
    EXPECT_EQ(missing.message, BarcodeLibrary::FileMissing + dir.filePath(BarcodeLibrary::FileName));
    EXPECT_FALSE(QFile::exists(dir.filePath(BarcodeLibrary::FileName))) << "opening must not create the file";

    const QString otherTables = dir.filePath(QStringLiteral("other.db"));
    makeForeignLibrary(otherTables, {QStringLiteral("CREATE TABLE Orders (Id INTEGER)")});
    const QString otherColumns = dir.filePath(QStringLiteral("columns.db"));
    makeForeignLibrary(otherColumns, {QStringLiteral("CREATE TABLE Goods (Code TEXT, Name TEXT)")});
    const QString text = dir.filePath(QStringLiteral("text.db"));
    writeFile(text, QByteArray(2048, 'x'));
    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    writeFile(empty, QByteArray());
    // The four files are a database with another table, a Goods table with other columns, 2048
    // bytes of 'x' and an empty file. Each must report NotALibrary and come through byte for byte
    // unchanged.
    for (const QString &path : {otherTables, otherColumns, text, empty}) {
        const QByteArray before = contentOf(path);
        const BarcodeLibrary::Opening opening = BarcodeLibrary::openFile(path);
        EXPECT_EQ(opening.outcome, BarcodeLibrary::Outcome::NotALibrary) << path.toStdString();
        EXPECT_EQ(opening.library, nullptr);
        EXPECT_EQ(opening.message, BarcodeLibrary::NotALibrary + path);
        EXPECT_EQ(contentOf(path), before) << path.toStdString();
    }
}

// A new library replaces the old one as a whole: a program that has the old one open goes
// on reading it, the next opening sees only the new one, and the file keeps its permissions.
// A build that fails leaves the old library exactly as it was.
TEST(BarcodeLibrary, ReplacesAnExistingLibraryWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(BarcodeLibrary::FileName);
    const QString csv = dir.filePath(QStringLiteral("goods.csv"));
    writeFile(csv, "111,old one,box,1\n222,old two,box,2\n");
    ASSERT_TRUE(BarcodeLibrary::build(csv, path).written);
    const QFileDevice::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
    const std::unique_ptr<BarcodeLibrary> old = openLibrary(path);
    ASSERT_NE(old, nullptr);

    // The new CSV drops 111 and changes 222, so old and new contents can be told apart in each
    // open library.
    writeFile(csv, "\xEF\xBB\xBF" "222,new two,box,20\n333,new three,box,30\n"); // with a byte-order mark
    const BarcodeLibrary::BuildReport report = BarcodeLibrary::build(csv, path);
    ASSERT_TRUE(report.written) << report.error.toStdString();
    EXPECT_EQ(report.rowsWritten, 2);
    // The library opened before the rebuild still returns the old row, because it keeps reading
    // the file it opened.
    EXPECT_EQ(old->find(QStringLiteral("111"))->name, QStringLiteral("old one"));
    {
        const std::unique_ptr<BarcodeLibrary> fresh = openLibrary(path);
        ASSERT_NE(fresh, nullptr);
        EXPECT_FALSE(fresh->find(QStringLiteral("111")).has_value());
        EXPECT_EQ(fresh->find(QStringLiteral("222"))->name, QStringLiteral("new two"));
        EXPECT_EQ(fresh->find(QStringLiteral("333"))->price, money("30"));
    }
    // QFile::permissions also sets the Read/Write/ExeUser flags for the current user; masking to
    // the owner, group and other bits compares only the file's mode.
    const QFileDevice::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & modeBits, permissions);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{BarcodeLibrary::FileName, QStringLiteral("goods.csv")}));

    const QByteArray library = contentOf(path);
    const QString gbk = dir.filePath(QStringLiteral("gbk.csv"));
    writeFile(gbk, "444,\xBF\xC9\xC0\xD6,\xC6\xBF,3\n"); // "可乐", "瓶" in GBK
    const QString onlyBad = dir.filePath(QStringLiteral("bad.csv"));
    writeFile(onlyBad, "barcode,name,unit,price\n555,no price,box,\n");
    // Three builds that must be refused: a CSV that does not exist, one not in UTF-8, and one
    // whose only data line lacks a price, so there are no rows. Each error names the CSV, and the
    // library stays byte for byte as it was.
    for (const QString &failing : {dir.filePath(QStringLiteral("missing.csv")), gbk, onlyBad}) {
        const BarcodeLibrary::BuildReport refused = BarcodeLibrary::build(failing, path);
        EXPECT_FALSE(refused.written) << failing.toStdString();
        EXPECT_TRUE(refused.error.contains(failing)) << refused.error.toStdString();
        EXPECT_EQ(contentOf(path), library) << failing.toStdString();
    }
    const BarcodeLibrary::BuildReport noFolder = BarcodeLibrary::build(csv, dir.filePath(QStringLiteral("no/such/folder/BBM.db")));
    EXPECT_FALSE(noFolder.written);
    EXPECT_FALSE(noFolder.error.isEmpty());
    // The four files are the library, goods.csv, gbk.csv and bad.csv; a fifth would be a temporary
    // file left behind by the failed builds.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4) << "no temporary file is left behind";
}
