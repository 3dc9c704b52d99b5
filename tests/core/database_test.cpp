/*
 * Exercises the Database wrapper against a scratch database on the engine under test. It covers
 * value binding and LIKE escaping, nested Transaction guards and their commit actions, and how
 * engine errors map to DbErrorKind and user messages, including read-only, full-disk, corrupt-file
 * and connection failures. It also checks exact round trips of Money and timestamps, and the
 * SqlDialect date helpers and upsert. Each test builds its own ScratchDatabase, so tests share no
 * state. errorOf turns a thrown DbError into a value whose kind, text and messages a test can
 * inspect.
 */
#include "support/testdatabase.h"

#include "core/money.h"
#include "core/transaction.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Runs the statement and returns the DbError it throws; exceptions of any other type pass through
// untouched.
DbError errorOf(const std::function<void()> &statement)
{
    try {
        statement();
    } catch (const DbError &e) {
        return e;
    }
    // When nothing was thrown, the test is marked failed but keeps going with a placeholder Other
    // error, so the EXPECTs that follow report mismatches instead of crashing.
    ADD_FAILURE() << "the statement did not fail";
    return DbError(DbErrorKind::Other, StatementKind::Other, QString());
}

// The scratch data starts with exactly one bank, "001", so each count below is one plus the rows a
// test added.
int bankCount(Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Bank")).toInt();
}

} // namespace

TEST(Database, ValuesAreBoundNeverSpliced)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // The text is shaped to close a quoted literal and start a second statement; spliced into the
    // SQL, it would empty B_Bank.
    const QString hostile = QStringLiteral("x'); DELETE FROM B_Bank; --");
    db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name, Remark) VALUES (?, ?, ?)"),
               {QStringLiteral("900"), QStringLiteral("测试"), hostile});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Remark FROM B_Bank WHERE B_ID = ?"), {QStringLiteral("900")}).toString(), hostile);
    // Row "001" plus row 900 gives 2, which shows that the DELETE inside the value never ran.
    EXPECT_EQ(bankCount(db), 2);

    // A LIKE pattern from user text matches the text literally, whatever wildcards it holds.
    db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name) VALUES ('901', 'a''b%_c'), ('902', 'a''bXYc'), ('903', 'AB')"));
    // escapeLike makes the % and _ of the user text literal, and the outer % signs turn it into a
    // contains search. So 902 ('a''bXYc') is not matched although an unescaped %_ would match
    // "XY", and 903 ('AB') is too short.
    const QString pattern = u'%' + SqlDialect::escapeLike(QStringLiteral("a'b%_")) + u'%';
    QSqlQuery found = db.exec(QStringLiteral("SELECT B_ID FROM B_Bank WHERE ") + db.dialect().likePredicate(QStringLiteral("B_Name")),
                              {pattern});
    QStringList ids;
    while (found.next())
        ids << found.value(0).toString();
    EXPECT_EQ(ids, QStringList{QStringLiteral("901")});

    // Case is ignored the way the users expect from a search.
    EXPECT_TRUE(db.exists(QStringLiteral("SELECT 1 FROM B_Bank WHERE ") + db.dialect().likePredicate(QStringLiteral("B_Name")),
                          {QStringLiteral("ab")}));
    // quote throws for a name holding a statement separator instead of wrapping it, so an outside
    // table name cannot carry SQL.
    EXPECT_THROW(db.quote(QStringLiteral("B_Bank; DROP TABLE B_Bank")), DbError);
}

// A Transaction guard rolls back when destroyed uncommitted. Inner guards join the outer one, and
// an uncommitted inner guard dooms the whole transaction.
TEST(Database, TransactionsNestAndRollBackUnlessCommitted)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    const QString insert = QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name) VALUES (?, ?)");

    {
        Transaction outer(db);
        db.execute(insert, {QStringLiteral("101"), QStringLiteral("甲")});
    }
    EXPECT_EQ(bankCount(db), 1) << "an outer guard without commit rolls back";

    bool committedActionRan = false;
    {
        Transaction outer(db);
        {
            Transaction inner(db);
            EXPECT_FALSE(inner.isOutermost());
            db.execute(insert, {QStringLiteral("102"), QStringLiteral("乙")});
            // Actions registered on an inner guard are held until the outermost guard commits.
            inner.onCommit([&] { committedActionRan = true; });
            inner.commit();
        }
        EXPECT_FALSE(committedActionRan) << "actions wait for the outermost commit";
        db.execute(insert, {QStringLiteral("103"), QStringLiteral("丙")});
        outer.commit();
    }
    EXPECT_TRUE(committedActionRan);
    EXPECT_EQ(bankCount(db), 3);

    bool failedActionRan = false;
    {
        Transaction outer(db);
        {
            Transaction inner(db);
            db.execute(insert, {QStringLiteral("104"), QStringLiteral("丁")});
            inner.onCommit([&] { failedActionRan = true; });
        } // the inner part gives up
        // Because the inner guard ended without commit, the outer commit throws; the guard then
        // rolls back row 104 and drops its action.
        EXPECT_THROW(outer.commit(), DbError);
    }
    EXPECT_FALSE(failedActionRan);
    EXPECT_EQ(bankCount(db), 3);
    // A depth of 0 shows that every guard unwound, even through the throw.
    EXPECT_EQ(db.transactionDepth(), 0);
}

// Failures are classified by the engine's native error code, and saveErrorMessage,
// deleteErrorMessage and userMessage pick the user text from the kind.
TEST(Database, EngineErrorsAreClassifiedByNativeCode)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // The initial data's payment ways use the cash account "001".
    const DbError duplicate = errorOf([&] {
        db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name) VALUES ('001', '重复')"));
    });
    EXPECT_EQ(duplicate.kind(), DbErrorKind::DuplicateKey);
    EXPECT_EQ(saveErrorMessage(duplicate), QStringLiteral("编号---重复！ 请重新输入！！！"));

    // Payment ways still refer to "001", so changing its key breaks the foreign key; the save
    // wording says the number cannot change once business exists.
    const DbError renamed = errorOf([&] { db.execute(QStringLiteral("UPDATE B_Bank SET B_ID = '009' WHERE B_ID = '001'")); });
    EXPECT_EQ(renamed.kind(), DbErrorKind::ForeignKey);
    EXPECT_EQ(saveErrorMessage(renamed), QStringLiteral("发生了业务，编号不可以修改"));

    // The same ForeignKey kind gets the delete wording when it comes from a DELETE.
    const DbError deleted = errorOf([&] { db.execute(QStringLiteral("DELETE FROM B_Bank WHERE B_ID = '001'")); });
    EXPECT_EQ(deleted.kind(), DbErrorKind::ForeignKey);
    EXPECT_EQ(deleteErrorMessage(deleted), QStringLiteral("该数据已经发生了业务所以不能删除！！！"));

    // B_Name is left out, so its NOT NULL constraint fails.
    const DbError missing = errorOf([&] { db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID) VALUES ('010')")); });
    EXPECT_EQ(missing.kind(), DbErrorKind::NotNull);
    EXPECT_EQ(saveErrorMessage(missing), QStringLiteral("有必须填写的内容没有填写，请补充后再保存。"));
    EXPECT_FALSE(missing.text().isEmpty());

    // PostgreSQL says a text is too long; SQLite only that a check failed, and the length
    // checks are not told apart from the others.
    const DbError tooLong = errorOf([&] {
        // 21 characters are one more than B_Name holds.
        db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name) VALUES (?, ?)"), {QStringLiteral("011"), QString(21, u'名')});
    });
    EXPECT_EQ(tooLong.kind(), db.engine() == Engine::PostgreSQL ? DbErrorKind::TextTooLong : DbErrorKind::InvalidValue);
    // For a classified error, the user message hides the engine's raw text.
    EXPECT_FALSE(userMessage(tooLong).contains(tooLong.text()));
    EXPECT_TRUE(db.exists(QStringLiteral("SELECT 1 FROM B_Bank WHERE B_ID = ?"), {QStringLiteral("001")}));
    // None of the failed statements above left a row behind.
    EXPECT_FALSE(db.exists(QStringLiteral("SELECT 1 FROM B_Bank WHERE B_ID IN ('009', '010', '011')")));

    // The missing closing parenthesis makes a syntax error, which has no kind of its own; for
    // Other, userMessage appends the raw text to a generic prefix.
    const DbError syntax = errorOf([&] { db.execute(QStringLiteral("INSERT INTO B_Bank VALUES ('012', 'x'")); });
    EXPECT_EQ(syntax.kind(), DbErrorKind::Other);
    EXPECT_EQ(userMessage(syntax), QStringLiteral("数据库操作失败：") + syntax.text());
    EXPECT_FALSE(syntax.text().isEmpty());
}

// A second connection to the same scratch file is put into each engine's read-only session mode,
// so writes fail as ReadOnly instead of a generic error.
TEST(Database, ReadOnlySessionsAreToldApart)
{
    test::ScratchDatabase scratch;
    std::unique_ptr<Database> reader = scratch.connectAgain();
    reader->exec(reader->engine() == Engine::PostgreSQL ? QStringLiteral("SET default_transaction_read_only = on")
                                                        : QStringLiteral("PRAGMA query_only = ON"));
    const DbError refused = errorOf([&] { reader->execute(QStringLiteral("UPDATE B_Bank SET B_Name = 'x'")); });
    // Printing nativeCode shows which engine code arrived if the classification misses.
    EXPECT_EQ(refused.kind(), DbErrorKind::ReadOnly) << refused.nativeCode().toStdString();
    EXPECT_EQ(saveErrorMessage(refused), QStringLiteral("数据库是只读的，无法保存修改。请检查数据库文件的权限或联系管理员。"));
    // Retrying cannot help a read-only session, so the error is not retryable.
    EXPECT_FALSE(refused.isRetryable());
    // Reads still work and see the same rows as the first connection.
    EXPECT_EQ(reader->scalar(QStringLiteral("SELECT COUNT(*) FROM B_Bank")).toInt(), bankCount(scratch.db()));
}

// Only SQLite can be made to report a full disk from inside a test.
TEST(Database, FullDiskIsToldApart)
{
    if (test::engineUnderTest() != Engine::SQLite)
        GTEST_SKIP() << "a PostgreSQL server's disk cannot be filled from a test; 53100 is classified by the code table";
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.exec(QStringLiteral("CREATE TABLE Filler (Data BLOB)"));
    // The file may not grow: the engine answers exactly as for a full disk.
    db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(db.scalar(QStringLiteral("PRAGMA page_count")).toInt()));
    // 1 << 20 is 1048576 bytes, far more than any free space left in the existing pages.
    const DbError full = errorOf([&] { db.execute(QStringLiteral("INSERT INTO Filler (Data) VALUES (?)"), {QByteArray(1 << 20, 'x')}); });
    EXPECT_EQ(full.kind(), DbErrorKind::DiskFull);
    EXPECT_EQ(userMessage(full), QStringLiteral("磁盘空间已满，数据没有保存。请清理磁盘后再试。"));
}

TEST(Database, FileOfAnotherKindIsNotADatabase)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("noise.db")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 8192 random bytes are written, so opening the file as SQLite must fail as NotADatabase and
    // not as a connection error.
    QByteArray noise(8192, Qt::Uninitialized);
    for (char &byte : noise)
        byte = char(QRandomGenerator::global()->bounded(256));
    file.write(noise);
    file.close();
    const DbError refused = errorOf([&] { Database::open(QStringLiteral("sqlite:") + file.fileName()); });
    EXPECT_EQ(refused.kind(), DbErrorKind::NotADatabase) << refused.nativeCode().toStdString();
    EXPECT_EQ(userMessage(refused), QStringLiteral("数据库文件已损坏或不是本系统的数据库。"));
}

// Money bound with QVariant::fromValue must come back equal to four decimal places, and a
// timestamp must come back to the second.
TEST(Database, MoneyAndTimestampsRoundTripExactly)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // The value has four decimal places, which would be rounded away by a binary floating-point
    // path.
    const Money amount = *Money::parse(u"1234567.8912");
    const QDateTime when(QDate(2026, 3, 1), QTime(23, 59, 58));
    db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name, MoneySum) VALUES (?, ?, ?)"),
               {QStringLiteral("200"), QStringLiteral("银行"), QVariant::fromValue(amount)});
    // Timestamps are bound as QDateTime and compared after the read.
    db.execute(QStringLiteral("INSERT INTO S_EndMonthCurse (E_Date) VALUES (?)"), {when});
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT MoneySum FROM B_Bank WHERE B_ID = '200'"))), amount);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT E_Date FROM S_EndMonthCurse")).toDateTime(), when);
    // A bound date compares with stored timestamps on both engines.
    EXPECT_TRUE(db.exists(QStringLiteral("SELECT 1 FROM S_EndMonthCurse WHERE E_Date >= ? AND E_Date < ?"),
                          {QDate(2026, 3, 1), QDate(2026, 3, 2)}));
}

// The SqlDialect helpers return SQL fragments that are spliced into a SELECT, with the day count
// bound as "?".
TEST(Database, DialectDateArithmeticAndUpsert)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    const SqlDialect &d = db.dialect();
    db.execute(QStringLiteral("INSERT INTO S_EndMonthCurse (E_Date) VALUES (?)"), {QDateTime(QDate(2024, 2, 27), QTime(10, 30))});

    const QString select = QStringLiteral("SELECT %1 FROM S_EndMonthCurse");
    // 2024 is a leap year, so adding 3 days goes 27, 28, 29 and lands on March 1, keeping 10:30.
    EXPECT_EQ(db.scalar(select.arg(d.addDays(QStringLiteral("E_Date"), QStringLiteral("?"))), {3}).toDateTime(),
              QDateTime(QDate(2024, 3, 1), QTime(10, 30)));
    // Subtracting 27 days from February 27 gives January 31.
    EXPECT_EQ(db.scalar(select.arg(d.addDays(QStringLiteral("E_Date"), QStringLiteral("?"))), {-27}).toDateTime().date(),
              QDate(2024, 1, 31));
    // dateOf cuts the time to midnight, and monthDay formats the date as "MM-DD".
    EXPECT_EQ(db.scalar(select.arg(d.dateOf(QStringLiteral("E_Date")))).toDateTime(), QDateTime(QDate(2024, 2, 27), QTime(0, 0)));
    EXPECT_EQ(db.scalar(select.arg(d.monthDay(QStringLiteral("E_Date")))).toString(), QStringLiteral("02-27"));
    // The database clock is only compared loosely, within 120 seconds of the local clock.
    const QDateTime now = db.scalar(QStringLiteral("SELECT ") + d.currentTimestamp()).toDateTime();
    EXPECT_LT(std::abs(now.secsTo(QDateTime::currentDateTime())), 120);

    // upsert builds an insert into Dit_Option keyed on OptionName that, on a key conflict, updates
    // only OptionValue.
    const QString upsert = d.upsert(QStringLiteral("Dit_Option"), {QStringLiteral("OptionName")},
                                    {QStringLiteral("OptionName"), QStringLiteral("OptionValue")}, {QStringLiteral("OptionValue")});
    db.execute(upsert, {QStringLiteral("CompanyName"), QStringLiteral("一号店")});
    // The same key a second time updates the row in place: one row, holding the second value.
    db.execute(upsert, {QStringLiteral("CompanyName"), QStringLiteral("二号店")});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Dit_Option")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT OptionValue FROM Dit_Option")).toString(), QStringLiteral("二号店"));
}

// An unknown scheme, a missing folder and an unreachable server all classify as Connection.
TEST(Database, UnreachableDatabaseIsAConnectionError)
{
    const DbError badUrl = errorOf([] { Database::open(QStringLiteral("oracle://x")); });
    EXPECT_EQ(badUrl.kind(), DbErrorKind::Connection);
    const DbError missingFolder = errorOf([] { Database::open(QStringLiteral("sqlite:/nonexistent-folder/x/base.db")); });
    EXPECT_EQ(missingFolder.kind(), DbErrorKind::Connection);
    // %2F is a URL-encoded slash, so the host names a socket directory that does not exist.
    const DbError noServer = errorOf([] { Database::open(QStringLiteral("postgresql://nobody@%2Fnonexistent-socket-dir:5999/none")); });
    EXPECT_EQ(noServer.kind(), DbErrorKind::Connection);
    EXPECT_FALSE(noServer.text().isEmpty());
}
