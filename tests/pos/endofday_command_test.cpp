/*
 * Calls Startup::runEndOfDay directly against a scratch database and reads its messages from a
 * QTextStream over a QString. One database is walked through four cases in order: the empty case,
 * a refusal over a payment way without a default account, a user lacking the right, and a
 * successful run.
 */
#include "support/testdatabase.h"

#include "host/users.h"
#include "startup.h"

#include <QDateTime>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace pk;

namespace {

struct Outcome
{
    int status;
    QString messages;
};

Outcome endOfDay(Database &db, const UserRecord &user)
{
    QString output;
    QTextStream messages(&output);
    // Every call uses the same fixed arguments and moment, so only the database and the user vary
    // between runs.
    const int status = Startup::runEndOfDay(db, user, 2, QDateTime(QDate(2026, 12, 7), QTime(2, 0)), messages);
    return {status, output};
}

} // namespace

// pkhost --end-of-day: the window's messages on standard error, status 0 only when the run did
// not fail.
TEST(EndOfDayCommand, SaysWhatTheWindowWouldSay)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    const UserRecord admin{1, QStringLiteral("admin"), true, false};
    // The two calls run the end of day twice on an empty database, and both must report nothing to
    // do with status 0.
    EXPECT_EQ(endOfDay(db, admin).status, 0);
    EXPECT_EQ(endOfDay(db, admin).messages, QStringLiteral("没有需要日结的数据！\n"));

    db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '门店')"));
    db.execute(QStringLiteral("INSERT INTO P_Machine (M_ID, M_Name, StoreID) VALUES ('01', '1号机', '01')"));
    db.execute(QStringLiteral("INSERT INTO B_KuanWay (W_ID, W_Name, WRate) VALUES ('009', '支票', 1)"));
    db.execute(QStringLiteral("INSERT INTO P_PosMaster (P_ID, P_Date, MachineID, W_ID, Total) VALUES ('R1', '2026-12-06 10:00:00', '01', '001', 5), "
                              "('R2', '2026-12-06 11:00:00', '01', '009', 7)"));
    // Receipt R2 is paid by way 009, which has no B_ID yet, so the run stops with status 1 and
    // names that way.
    const Outcome refused = endOfDay(db, admin);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.messages, QStringLiteral("日结出错!--收款方式“支票”（009）没有指定默认帐户！\n"));

    // A user without the right to the end of day is refused before anything runs.
    UserStore users(db);
    // The new user is created without the flag passed as false, and the record built from it
    // carries false for both flags.
    const int clerkId = users.createUser(QStringLiteral("clerk"), QStringLiteral("Clerk-Pass-1234"), false);
    const Outcome notAllowed = endOfDay(db, UserRecord{clerkId, QStringLiteral("clerk"), false, false});
    EXPECT_EQ(notAllowed.status, 1);
    EXPECT_EQ(notAllowed.messages, QStringLiteral("您没有使用【零售日结】的权限，请与系统管理员联系！\n"));

    // Once way 009 has an account, the same run succeeds and marks both receipts as checked.
    db.execute(QStringLiteral("UPDATE B_KuanWay SET B_ID = '001' WHERE W_ID = '009'"));
    const Outcome done = endOfDay(db, admin);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.messages, QStringLiteral("日结完成\n"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM P_PosMaster WHERE is_Check = 1")).toInt(), 2);
}
