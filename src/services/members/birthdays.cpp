#include "birthdays.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/transaction.h"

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

void openDue(Dataset &rows, const QDateTime &now, int days)
{
    Database &db = rows.database();
    const QList<int> due = dueMembers(db, now, days);
    // The members are joined to a table of their keys rather than listed in the statement:
    // a list of keys as long as a large member register is more than SQLite takes. The
    // temporary table is the connection's own and goes with a rollback on both engines.
    const QString table = QStringLiteral("pk_due_birthdays");
    Transaction transaction(db);
    db.execute(QStringLiteral("CREATE TEMPORARY TABLE %1 (Aut_ID INTEGER PRIMARY KEY, Pos INTEGER NOT NULL)").arg(table));
    // Several keys a statement, well within what either engine binds to one.
    constexpr qsizetype KeysPerInsert = 500;
    for (qsizetype first = 0; first < due.size(); first += KeysPerInsert) {
        const qsizetype count = std::min(KeysPerInsert, due.size() - first);
        QVariantList params;
        params.reserve(count * 2);
        for (qsizetype i = first; i < first + count; ++i)
            params << due[i] << int(i);
        db.execute(QStringLiteral("INSERT INTO %1 (Aut_ID, Pos) VALUES %2")
                       .arg(table, QStringList(count, QStringLiteral("(?, ?)")).join(u',')),
                   params);
    }
    rows.open(QStringLiteral("SELECT V.*, T.Name AS VTName FROM P_VIP V JOIN %1 D ON D.Aut_ID = V.Aut_ID "
                             "LEFT JOIN P_VIPType T ON T.VTID = V.VTID ORDER BY D.Pos")
                  .arg(table));
    db.execute(QStringLiteral("DROP TABLE %1").arg(table));
    transaction.commit();
}

} // namespace pk::birthdays
