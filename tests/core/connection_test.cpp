#include "support/testdatabase.h"

#include "core/rowreader.h"
#include "core/transaction.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

using namespace pk;
using namespace std::chrono_literals;

namespace {

DbError errorOf(const std::function<void()> &statement)
{
    try {
        statement();
    } catch (const DbError &e) {
        return e;
    }
    ADD_FAILURE() << "the statement did not fail";
    return DbError(DbErrorKind::Other, StatementKind::Other, QString());
}

const QString InsertBank = QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name) VALUES (?, '测试')");

} // namespace

TEST(DatabaseLocks, WaitingForAnotherConnectionsLockIsBounded)
{
    test::ScratchDatabase scratch;
    Database &holder = scratch.db();
    std::unique_ptr<Database> waiter = scratch.connectAgain();
    std::vector<bool> seen;
    waiter->setLockWaitObserver([&](bool waiting) { seen.push_back(waiting); });

    // SQLite locks the whole file for writing, PostgreSQL the row.
    const QString rename = QStringLiteral("UPDATE B_Bank SET B_Name = ? WHERE B_ID = '001'");
    Transaction held(holder);
    holder.execute(rename, {QStringLiteral("甲")});
    QElapsedTimer timer;
    timer.start();
    const DbError busy = errorOf([&] { waiter->execute(rename, {QStringLiteral("乙")}); });
    const qint64 elapsed = timer.elapsed();

    EXPECT_EQ(busy.kind(), DbErrorKind::Busy) << busy.nativeCode().toStdString() << " " << busy.text().toStdString();
    EXPECT_TRUE(busy.isRetryable());
    EXPECT_EQ(userMessage(busy), QStringLiteral("数据库正忙（其他电脑正在保存数据），请稍后再试。"));
    RecordProperty("waited_ms", int(elapsed));
    const qint64 limit = Database::LockWaitLimit.count();
    EXPECT_GT(elapsed, limit * 8 / 10);
    EXPECT_LT(elapsed, limit + 1500);
    if (holder.engine() == Engine::SQLite) {
        EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    }

    // Tried again once the other PC is done, the same statement goes through.
    held.commit();
    waiter->execute(rename, {QStringLiteral("乙")});
    EXPECT_EQ(holder.scalar(QStringLiteral("SELECT B_Name FROM B_Bank WHERE B_ID = '001'")).toString(), QStringLiteral("乙"));
}

TEST(DatabaseLocks, ObserverSeesAWaitThatEndsWithTheLockTaken)
{
    if (test::engineUnderTest() != Engine::SQLite)
        GTEST_SKIP() << "PostgreSQL waits inside the server, where no client hook sees it";
    test::ScratchDatabase scratch;
    // The other PC: a connection of its own that holds the write lock for a moment.
    std::promise<void> locked;
    std::thread otherPc([url = scratch.url(), &locked] {
        std::unique_ptr<Database> db = Database::open(url);
        Transaction transaction(*db);
        db->execute(InsertBank, {QStringLiteral("701")});
        locked.set_value();
        std::this_thread::sleep_for(300ms);
        transaction.commit();
    });
    locked.get_future().wait();

    std::vector<bool> seen;
    scratch.db().setLockWaitObserver([&](bool waiting) { seen.push_back(waiting); });
    scratch.db().execute(InsertBank, {QStringLiteral("702")});
    otherPc.join();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(scratch.db().scalar(QStringLiteral("SELECT COUNT(*) FROM B_Bank WHERE B_ID IN ('701', '702')")).toInt(), 2);
}

class LostConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (test::engineUnderTest() != Engine::PostgreSQL)
            GTEST_SKIP() << "an SQLite file has no connection to lose";
        scratch.emplace();
        server = scratch->connectAgain();
    }

    Database &db() { return scratch->db(); }
    int backend() { return db().scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt(); }
    // Ends the session on the server, as a server restart or a dropped network does.
    void dropConnection()
    {
        ASSERT_TRUE(server->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {backend()}).toBool());
    }
    bool stored(const QString &ids) { return server->exists(QStringLiteral("SELECT 1 FROM B_Bank WHERE B_ID IN (%1)").arg(ids)); }

    std::optional<test::ScratchDatabase> scratch;
    std::unique_ptr<Database> server; // the second connection that ends the first's session
};

TEST_F(LostConnection, TheStatementThatFindsItSaysSoAndTheNextRunsOnANewConnection)
{
    const int before = backend();
    dropConnection();
    const DbError lost = errorOf([&] { db().scalar(QStringLiteral("SELECT COUNT(*) FROM B_Bank")); });
    EXPECT_EQ(lost.kind(), DbErrorKind::Connection);
    EXPECT_EQ(userMessage(lost), QStringLiteral("与数据库的连接已断开，已重新连接，请重试！"));
    EXPECT_TRUE(lost.isRetryable());

    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM B_Bank WHERE B_ID = ?"), {QStringLiteral("001")}).toInt(), 1);
    EXPECT_NE(backend(), before);
    // The new session has the settings of the first.
    EXPECT_EQ(db().scalar(QStringLiteral("SHOW lock_timeout")).toString(), server->scalar(QStringLiteral("SHOW lock_timeout")).toString());
    EXPECT_NE(db().scalar(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("0"));

    // The native reader's statements notice it alike.
    dropConnection();
    const QString select = QStringLiteral("SELECT B_ID FROM B_Bank");
    const DbError lostByReader = errorOf([&] { RowReader::run(db(), select, {}); });
    EXPECT_EQ(lostByReader.text(), messages::Reconnected);
    EXPECT_TRUE(RowReader::run(db(), select, {})->next());
}

TEST_F(LostConnection, ATransactionThatLostItLeavesNothingAndItsGuardEndsQuietly)
{
    bool actionRan = false;
    {
        Transaction transaction(db());
        db().execute(InsertBank, {QStringLiteral("300")});
        transaction.onCommit([&] { actionRan = true; });
        dropConnection();
        const DbError lost = errorOf([&] { db().execute(InsertBank, {QStringLiteral("301")}); });
        EXPECT_EQ(lost.kind(), DbErrorKind::Connection);
        EXPECT_EQ(userMessage(lost), QStringLiteral("与数据库的连接已断开，本次修改没有保存，请重试！"));
        EXPECT_TRUE(lost.isRetryable());
        // The rest of the command may not write outside the lost transaction.
        EXPECT_EQ(errorOf([&] { db().execute(InsertBank, {QStringLiteral("302")}); }).kind(), DbErrorKind::Connection);
        const DbError commit = errorOf([&] { transaction.commit(); });
        EXPECT_EQ(commit.text(), messages::Reconnected);
    }
    EXPECT_FALSE(actionRan);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(stored(QStringLiteral("'300', '301', '302'")));

    // The usual path: the failure leaves the guards' scope, and their destructors end the transaction.
    int caught = 0;
    try {
        Transaction transaction(db());
        Transaction inner(db());
        db().execute(InsertBank, {QStringLiteral("303")});
        dropConnection();
        db().execute(InsertBank, {QStringLiteral("304")});
        inner.commit();
        transaction.commit();
    } catch (const DbError &e) {
        ++caught;
        EXPECT_EQ(e.kind(), DbErrorKind::Connection);
    }
    EXPECT_EQ(caught, 1);
    EXPECT_EQ(db().transactionDepth(), 0);
    {
        Transaction transaction(db());
        db().execute(InsertBank, {QStringLiteral("305")});
        transaction.commit();
    }
    EXPECT_FALSE(stored(QStringLiteral("'303', '304'")));
    EXPECT_TRUE(stored(QStringLiteral("'305'")));
}

TEST_F(LostConnection, WhileTheServerRefusesConnectionsEveryStatementTriesAgain)
{
    // A database's connections are switched off from another database of the server.
    DatabaseUrl maintenance = db().url();
    maintenance.databaseName = QStringLiteral("postgres");
    std::unique_ptr<Database> admin = Database::open(maintenance);
    const QString name = admin->quote(db().url().databaseName);
    admin->exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(name));
    dropConnection();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DbError refused = errorOf([&] { db().scalar(QStringLiteral("SELECT 1")); });
        EXPECT_EQ(refused.kind(), DbErrorKind::Connection);
        EXPECT_TRUE(refused.text().startsWith(messages::CannotConnect)) << refused.text().toStdString();
        EXPECT_GT(refused.text().size(), messages::CannotConnect.size()) << "the reason is told";
        EXPECT_FALSE(refused.isRetryable());
    }
    admin->exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(name));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 1")).toInt(), 1);
}
