#include "support/testdatabase.h"

#include "startup.h"

#include "core/database.h"
#include "core/schema/migrator.h"
#include "core/schema/schema.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace pk;
using Startup::MissingDatabase;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectCurrentSchema(Database &db)
{
    EXPECT_EQ(SchemaMigrator::installedVersion(db), schema::Schema::instance().version());
}

} // namespace

TEST(OpenDatabase, AMissingFileIsMadeOnlyForInit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shop.sqlite"));
    QString error;
    EXPECT_EQ(Startup::openDatabase(QStringLiteral("sqlite:") + path, MissingDatabase::Refuse, &error), nullptr);
    EXPECT_TRUE(error.contains(path) && error.contains(QStringLiteral("--init"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));

    const std::unique_ptr<Database> created = Startup::openDatabase(QStringLiteral("sqlite:") + path, MissingDatabase::Create, &error);
    ASSERT_NE(created, nullptr) << error.toStdString();
    expectCurrentSchema(*created);

    // An empty file is a new database, whoever made it.
    const QString empty = dir.filePath(QStringLiteral("empty.sqlite"));
    QFile(empty).open(QIODevice::WriteOnly);
    const std::unique_ptr<Database> filled = Startup::openDatabase(QStringLiteral("sqlite:") + empty, MissingDatabase::Refuse, &error);
    ASSERT_NE(filled, nullptr) << error.toStdString();
    expectCurrentSchema(*filled);
}

TEST(OpenDatabase, AFileThatIsNoDatabaseIsRefusedUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(noise);
    }
    for (const MissingDatabase missing : {MissingDatabase::Refuse, MissingDatabase::Create}) {
        QString error;
        EXPECT_EQ(Startup::openDatabase(QStringLiteral("sqlite:") + path, missing, &error), nullptr);
        EXPECT_TRUE(error.startsWith(QStringLiteral("不是本系统的数据库")) && error.contains(path)) << error.toStdString();
    }
    EXPECT_EQ(contentOf(path), noise);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("photo.jpg")});
}

TEST(OpenDatabase, TablesOfAnotherProgramAreLeftAlone)
{
    test::ScratchDatabase other(test::ScratchDatabase::Content::Empty);
    other.db().exec(QStringLiteral("CREATE TABLE Orders (Id INTEGER PRIMARY KEY, Item VARCHAR(20))"));
    other.db().exec(QStringLiteral("INSERT INTO Orders (Id, Item) VALUES (1, 'tea')"));
    for (const MissingDatabase missing : {MissingDatabase::Refuse, MissingDatabase::Create}) {
        QString error;
        EXPECT_EQ(Startup::openDatabase(other.url(), missing, &error), nullptr);
        EXPECT_TRUE(error.startsWith(QStringLiteral("不是本系统的数据库：")) && error.contains(other.db().url().toString()))
            << error.toStdString();
    }
    EXPECT_EQ(other.db().connection().tables(QSql::Tables).size(), 1);
    EXPECT_EQ(other.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), 1);

    // A database without tables is new and gets the schema; one of this system opens as it is.
    test::ScratchDatabase fresh(test::ScratchDatabase::Content::Empty);
    QString error;
    const std::unique_ptr<Database> created = Startup::openDatabase(fresh.url(), MissingDatabase::Create, &error);
    ASSERT_NE(created, nullptr) << error.toStdString();
    expectCurrentSchema(*created);
    test::ScratchDatabase ours;
    EXPECT_NE(Startup::openDatabase(ours.url(), MissingDatabase::Refuse, &error), nullptr) << error.toStdString();
}

// `pkhost --build-barcode-library`: the goods written and each line left out are told; the
// exit status says whether the library was written.
TEST(BuildBarcodeLibrary, ReportsBadLinesAndTheCountWritten)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("goods.csv"));
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("条码,名称,单位,价格\n6901234567892,可乐,瓶,3\n6901234567908,饼干,包,\n6901234567915,雪碧,瓶,2.5\n").toUtf8());
    }
    const QString library = dir.filePath(QStringLiteral("BBM.db"));
    QString output;
    QTextStream messages(&output);
    EXPECT_EQ(Startup::buildBarcodeLibrary(csv, library, messages), 0);
    EXPECT_EQ(output, QStringLiteral("第 3 行：价格不是数字：\n条码库 %1 已写入 2 种货品，跳过 1 行。\n").arg(library));
    EXPECT_TRUE(QFile::exists(library));

    output.clear();
    EXPECT_EQ(Startup::buildBarcodeLibrary(dir.filePath(QStringLiteral("missing.csv")), library, messages), 1);
    EXPECT_TRUE(output.startsWith(QStringLiteral("无法读取 CSV 文件"))) << output.toStdString();
}

// At the start the host opens the warnings unless isAlter is set, and the birthday reminder
// unless isBirthDay is set or no birthday is due within its days.
TEST(RemindersAtStart, FollowTheirSettings)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("INSERT INTO P_VIP (VIP, BirthDay) VALUES ('801', '1990-01-02 00:00:00')"));
    const QDateTime now(QDate(2026, 12, 28), QTime(9, 0));
    struct Case
    {
        const char *name;
        int isAlter, isBirthDay, days;
        bool warnings, birthdays;
    };
    const Case cases[] = {
        {"both", 0, 0, 7, true, true},
        {"no birthday within the days", 0, 0, 4, true, false},
        {"warnings left out", 1, 0, 7, false, true},
        {"birthdays left out", 0, 1, 7, true, false},
    };
    for (const Case &c : cases) {
        db.execute(QStringLiteral("UPDATE P_VIPBirthDaySet SET isAlter = ?, isBirthDay = ?, TXDate = ?"), {c.isAlter, c.isBirthDay, c.days});
        const Startup::Reminders reminders = Startup::remindersAtStart(db, now);
        EXPECT_EQ(reminders.warnings, c.warnings) << c.name;
        EXPECT_EQ(reminders.birthdays, c.birthdays) << c.name;
    }
}
