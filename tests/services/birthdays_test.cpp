// Coming birthdays: the window from now, the turn of the year and 29 February.

#include "support/testdatabase.h"

#include "services/members/birthdays.h"

#include <gtest/gtest.h>

using namespace pk;

namespace {

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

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
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TXDate FROM P_VIPBirthDaySet")).toInt(), 7);
}
