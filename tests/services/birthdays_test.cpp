// Coming birthdays: the window from now, the turn of the year and 29 February; the list of
// the reminder and its settings.

#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/transaction.h"
#include "services/members/birthdays.h"
#include "services/members/remindersettings.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Local-time moments. A birthday given without a time falls at midnight, which the "earlier today"
// cases rely on.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

// Worked cases. From 28 December 09:00 with 7 days, 2 January is due; from 25 December it is 8
// days away, so not due. A birthday at 00:00 today has passed by 09:00, but with 0 days at 00:00
// itself it is due. The window's last day, 4 + 7 = 11 March, counts. A 29 February birthday falls
// on 28 February in common years, but in 2028 it waits for the 29th, so it needs 1 day from the
// 28th.
TEST(Birthdays, ABirthdayIsDueWithinTheComingDays)
{
    struct Case
    {
        const char *name;
        QDateTime birthday, now;
        int days;
        bool due;
    };
    const Case cases[] = {
        {"next year's counts at the year's end", at(1990, 1, 2), at(2026, 12, 28, 9), 7, true},
        {"too far ahead", at(1990, 1, 2), at(2026, 12, 25, 9), 7, false},
        {"earlier today has passed", at(1990, 3, 4), at(2026, 3, 4, 9), 7, false},
        {"at the very moment", at(1990, 3, 4), at(2026, 3, 4, 0), 0, true},
        {"the last day of the window", at(1990, 3, 11), at(2026, 3, 4), 7, true},
        {"past this year, far next year", at(1990, 3, 1), at(2026, 3, 4), 7, false},
        {"29 February on 28 February in other years", at(1992, 2, 29), at(2027, 2, 27, 9), 2, true},
        {"29 February in a leap year", at(1992, 2, 29), at(2028, 2, 28, 9), 0, false},
        {"29 February in a leap year, a day later", at(1992, 2, 29), at(2028, 2, 28, 9), 1, true},
        {"no birthday", QDateTime(), at(2026, 3, 4), 365, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(birthdays::isDue(c.birthday, c.now, c.days), c.due) << c.name;
}

// From 28 December 09:00 with 7 days: 802 (30 December) comes before 801 (2 January), because the
// order follows the coming date across the year's end, not the month number. 803 is months away,
// 804 has no birthday, and 805's midnight birthday has already passed.
TEST(Birthdays, TheDueMembersComeInTheOrderOfTheirBirthdays)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    const struct
    {
        const char *number;
        QDateTime birthday;
    } members[] = {{"801", at(1990, 1, 2)}, {"802", at(1985, 12, 30)}, {"803", at(1970, 6, 1)}, {"804", QDateTime()}, {"805", at(2000, 12, 28)}};
    for (const auto &member : members)
        db.execute(QStringLiteral("INSERT INTO P_VIP (VIP, BirthDay) VALUES (?, ?)"),
                   {QString::fromLatin1(member.number), member.birthday.isValid() ? QVariant(member.birthday) : QVariant()});
    const QList<int> due = birthdays::dueMembers(db, at(2026, 12, 28, 9), 7);
    QStringList numbers;
    for (int id : due)
        numbers << db.scalar(QStringLiteral("SELECT VIP FROM P_VIP WHERE Aut_ID = ?"), {id}).toString();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("802"), QStringLiteral("801")})) << "805's birthday was earlier today";
    // Asking for due members also stores the window of 7 days in the settings row's TXDate.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TXDate FROM P_VIPBirthDaySet")).toInt(), 7);
}

// The list of the reminder: the due members' rows with their category's name, in the order of
// their birthdays, also for a register whose due members are more than a statement may list.
TEST(Birthdays, TheDueMembersAreOpenedWithTheirCategory)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("INSERT INTO P_VIPType (VTID, Name, LevelNum) VALUES ('0001', '普通会员', 1)"));
    db.execute(QStringLiteral("INSERT INTO P_VIP (VIP, VTID, V_Name, BirthDay) VALUES ('801', '0001', '新年', ?), ('802', NULL, '年末', ?), "
                              "('803', '0001', '春天', ?)"),
               {at(1990, 1, 2), at(1985, 12, 30), at(1970, 3, 1)});
    // 802 has no category, so the joined VTName comes back null rather than the row being dropped.
    // It still sorts first, for 30 December, ahead of 801's 2 January.
    Dataset rows(db);
    birthdays::openDue(rows, at(2026, 12, 28, 9), 7);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.valueAt(0, rows.fieldIndex(u"VIP")).toString(), QStringLiteral("802"));
    EXPECT_TRUE(rows.valueAt(0, rows.fieldIndex(u"VTName")).isNull());
    EXPECT_EQ(rows.valueAt(1, rows.fieldIndex(u"V_Name")).toString(), QStringLiteral("新年"));
    EXPECT_EQ(rows.valueAt(1, rows.fieldIndex(u"VTName")).toString(), QStringLiteral("普通会员"));
    // Opened again, it reads afresh.
    birthdays::openDue(rows, at(2026, 2, 27, 9), 3);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.valueAt(0, rows.fieldIndex(u"VIP")).toString(), QStringLiteral("803"));

    // 33000 extra members, each born on 29 December, so all are due. One transaction and one
    // prepared statement keep the insert fast. Their numbers are "9" followed by n padded to six
    // digits.
    const int many = 33000;
    {
        Transaction transaction(db);
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO P_VIP (VIP, BirthDay) VALUES (?, ?)"));
        for (int n = 0; n < many; ++n)
            db.run(insert, {QStringLiteral("9%1").arg(n, 6, 10, QLatin1Char('0')), at(1980, 12, 29)});
        transaction.commit();
    }
    birthdays::openDue(rows, at(2026, 12, 28, 9), 7);
    ASSERT_EQ(rows.rowCount(), many + 2);
    // The 33000 members born on 29 December fill rows 0 to 32999, so 802 (30 December) lands at
    // index many and 801 after it.
    EXPECT_EQ(rows.valueAt(many, rows.fieldIndex(u"VIP")).toString(), QStringLiteral("802")) << "after the members born a day earlier";
}

// Each form keeps its own pair of the reminder settings and leaves the other's as it was.
TEST(ReminderSettings, EachFormKeepsItsOwnPair)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // With nothing saved, read returns the defaults: 7 days, both reminders on at start, and an
    // expiry window of 0.
    ReminderSettings settings = ReminderSettings::read(db);
    EXPECT_EQ(settings.birthdayDays, 7);
    EXPECT_TRUE(settings.birthdaysAtStart);
    EXPECT_TRUE(settings.warningsAtStart);
    EXPECT_EQ(settings.expiryDays, 0);

    // Each save writes only its own pair, and both write to the single row; the count of 1 shows
    // the second save did not add a row.
    ReminderSettings::saveWarnings(db, false, 15);
    ReminderSettings::saveBirthdays(db, 3, false);
    settings = ReminderSettings::read(db);
    EXPECT_EQ(settings.birthdayDays, 3);
    EXPECT_FALSE(settings.birthdaysAtStart);
    EXPECT_FALSE(settings.warningsAtStart);
    EXPECT_EQ(settings.expiryDays, 15);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM P_VIPBirthDaySet")).toInt(), 1);

    // Without the row, the first save starts it and the other pair keeps its defaults.
    db.execute(QStringLiteral("DELETE FROM P_VIPBirthDaySet"));
    // After the row is deleted, saveWarnings creates it, and read gives the birthday pair its
    // defaults.
    ReminderSettings::saveWarnings(db, true, 30);
    settings = ReminderSettings::read(db);
    EXPECT_EQ(settings.expiryDays, 30);
    EXPECT_TRUE(settings.warningsAtStart);
    EXPECT_TRUE(settings.birthdaysAtStart);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM P_VIPBirthDaySet")).toInt(), 1);
}
