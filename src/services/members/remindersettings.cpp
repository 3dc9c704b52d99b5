/*
 * Reads and writes the startup reminder settings kept in the row of P_VIPBirthDaySet with the
 * lowest Aut_ID. Each save goes through saveColumns, which in one transaction either updates its
 * two columns on that row or, when the table is empty, inserts a row holding only those two. The
 * show-at-start flags are stored inverted: 0 means the reminder shows.
 */
#include "remindersettings.h"

#include "core/database.h"
#include "core/transaction.h"

#include <QSqlQuery>

namespace pk {

namespace {

// Sets two columns of the settings row; the first row is the one that counts.
void saveColumns(Database &db, const QString &assignments, const QString &insert, const QVariantList &values)
{
    Transaction transaction(db);
    // MIN(Aut_ID) is null on an empty table, which makes the code insert instead of update.
    const QVariant row = db.scalar(QStringLiteral("SELECT MIN(Aut_ID) FROM P_VIPBirthDaySet"));
    if (row.isNull()) {
        db.execute(insert, values);
    } else {
        QVariantList params = values;
        // The row's id goes last to match the WHERE placeholder that follows the assignments.
        params << row;
        db.execute(QStringLiteral("UPDATE P_VIPBirthDaySet SET %1 WHERE Aut_ID = ?").arg(assignments), params);
    }
    transaction.commit();
}

} // namespace

ReminderSettings ReminderSettings::read(Database &db)
{
    ReminderSettings settings;
    QSqlQuery row = db.exec(QStringLiteral("SELECT TXDate, isBirthDay, isAlter, BZDate FROM P_VIPBirthDaySet ORDER BY Aut_ID"));
    if (!row.next())
        return settings;
    // A NULL TXDate keeps the default of 7 days.
    if (!row.value(0).isNull())
        settings.birthdayDays = row.value(0).toInt();
    // A NULL flag converts to 0 and so counts as on.
    settings.birthdaysAtStart = row.value(1).toInt() == 0;
    settings.warningsAtStart = row.value(2).toInt() == 0;
    if (!row.value(3).isNull())
        settings.expiryDays = row.value(3).toInt();
    return settings;
}

void ReminderSettings::saveBirthdays(Database &db, int days, bool atStart)
{
    saveColumns(db, QStringLiteral("TXDate = ?, isBirthDay = ?"),
                QStringLiteral("INSERT INTO P_VIPBirthDaySet (TXDate, isBirthDay) VALUES (?, ?)"), {days, atStart ? 0 : 1});
}

void ReminderSettings::saveWarnings(Database &db, bool atStart, int expiryDays)
{
    saveColumns(db, QStringLiteral("isAlter = ?, BZDate = ?"),
                QStringLiteral("INSERT INTO P_VIPBirthDaySet (isAlter, BZDate) VALUES (?, ?)"), {atStart ? 0 : 1, expiryDays});
}

} // namespace pk
