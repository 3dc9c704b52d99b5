#include "birthdays.h"

#include "core/database.h"

#include <QSqlQuery>

#include <algorithm>

namespace pk::birthdays {

QDateTime inYear(const QDateTime &birthday, int year)
{
    const QDate date = birthday.date();
    int day = date.day();
    if (date.month() == 2 && day == 29 && !QDate::isLeapYear(year))
        day = 28;
    return QDateTime(QDate(year, date.month(), day), birthday.time());
}

bool isDue(const QDateTime &birthday, const QDateTime &now, int days)
{
    if (!birthday.isValid() || days < 0)
        return false;
    const QDateTime end = now.addDays(days);
    for (int year : {now.date().year(), now.date().year() + 1}) {
        const QDateTime next = inYear(birthday, year);
        if (next >= now && next <= end)
            return true;
    }
    return false;
}

QList<int> dueMembers(Database &db, const QDateTime &now, int days)
{
    // The year's turn and 29 February read the same on both engines here, and no member
    // table is large enough for that to matter.
    struct Due
    {
        QDateTime next;
        int id;
    };
    QList<Due> due;
    QSqlQuery members = db.exec(QStringLiteral("SELECT Aut_ID, BirthDay FROM P_VIP WHERE BirthDay IS NOT NULL"));
    while (members.next()) {
        const QDateTime birthday = members.value(1).toDateTime();
        if (!isDue(birthday, now, days))
            continue;
        QDateTime next = inYear(birthday, now.date().year());
        if (next < now)
            next = inYear(birthday, now.date().year() + 1);
        due << Due{next, members.value(0).toInt()};
    }
    std::stable_sort(due.begin(), due.end(), [](const Due &a, const Due &b) { return a.next < b.next; });
    QList<int> ids;
    ids.reserve(due.size());
    for (const Due &d : due)
        ids << d.id;
    return ids;
}

} // namespace pk::birthdays
