/*
 * Checks how the operation log reads entries back: by an inclusive date range, newest first, and
 * limited to the reader's own entries unless the reader is an administrator. The fixture writes
 * six entries for three users out of time order, including ones just outside the range on either
 * side. describe turns results into comparable lines of day, time, user and action. A last test
 * checks the word for each action code.
 */
#include "support/testdatabase.h"

#include "host/operationlog.h"
#include "host/users.h"

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Builds a time within one fixed month, so the tests need only give the day.
QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

// Entries of three users over four days, written out of time order.
class OperationLogReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Day 10 at 23:59:59 tests that the end day counts to its last second. Day 7 at 23:59 and
        // day 11 at 00:00 lie just outside an 8 to 10 range.
        log.write(at(10, 23, 59, 59), QStringLiteral("clerk"), QStringLiteral("TFBaseListGoods"), 6);
        log.write(at(8, 10), QStringLiteral("admin"), QStringLiteral("TFBaseDEditStore"), 0);
        log.write(at(9, 9), QStringLiteral("clerk"), QStringLiteral("TFBaseListGoods"), 3);
        log.write(at(9, 12), QStringLiteral("cashier"), QStringLiteral("TFBasePosEndDay"), 4);
        log.write(at(7, 23, 59), QStringLiteral("clerk"), QStringLiteral("TFBaseListGoods"), 1);
        log.write(at(11, 0), QStringLiteral("clerk"), QStringLiteral("TFBaseListGoods"), 2);
    }

    static QStringList describe(const QList<OperationLog::Entry> &entries)
    {
        QStringList lines;
        for (const OperationLog::Entry &e : entries)
            lines << QStringLiteral("%1 %2 %3").arg(e.time.toString(QStringLiteral("dd HH:mm:ss")), e.userName).arg(e.action);
        return lines;
    }

    test::ScratchDatabase scratch;
    OperationLog log{scratch.db()};
    // admin differs from clerk only in the third field, and that field is what lets it read every
    // user's entries.
    UserRecord admin{1, QStringLiteral("admin"), true, false};
    UserRecord clerk{2, QStringLiteral("clerk"), false, false};
};

} // namespace

TEST_F(OperationLogReading, AnAdministratorReadsEveryUsersDaysNewestFirst)
{
    EXPECT_EQ(describe(log.entries(QDate(2026, 12, 8), QDate(2026, 12, 10), admin)),
              QStringList({"10 23:59:59 clerk 6", "09 12:00:00 cashier 4", "09 09:00:00 clerk 3", "08 10:00:00 admin 0"}))
        << "the last day counts to its end; the days around the range do not";
}

TEST_F(OperationLogReading, AnyoneElseReadsOnlyTheirOwnEntries)
{
    EXPECT_EQ(describe(log.entries(QDate(2026, 12, 8), QDate(2026, 12, 10), clerk)),
              QStringList({"10 23:59:59 clerk 6", "09 09:00:00 clerk 3"}));
    const UserRecord stranger{3, QStringLiteral("stranger"), false, false};
    EXPECT_TRUE(log.entries(QDate(2026, 12, 1), QDate(2026, 12, 31), stranger).isEmpty());
    // A name containing quote characters must match no entry, like any other unknown user.
    const UserRecord quoting{4, QStringLiteral("x' OR '1'='1"), false, false};
    EXPECT_TRUE(log.entries(QDate(2026, 12, 1), QDate(2026, 12, 31), quoting).isEmpty());
}

TEST(OperationLogWords, NameEachActionOfTheLog)
{
    // Codes 7 and -1 have no word and give an empty string.
    const std::pair<int, const char16_t *> cases[] = {{0, u"打开"}, {1, u"新增"}, {3, u"保存"}, {4, u"删除"}, {6, u"打印"}, {7, u""}, {-1, u""}};
    for (const auto &[action, word] : cases)
        EXPECT_EQ(OperationLog::actionName(action), QString::fromUtf16(word)) << action;
}
