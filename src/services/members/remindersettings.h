#pragma once

namespace pk {

class Database;

// The reminders of the system's start, kept in the one row of P_VIPBirthDaySet: the coming
// birthdays of members and the exception warnings. Each form writes only its own pair, so
// that the two forms open side by side never undo each other's settings.
struct ReminderSettings
{
    int birthdayDays = 7;            // TXDate: birthdays within so many days are listed
    bool birthdaysAtStart = true;    // not isBirthDay
    bool warningsAtStart = true;     // not isAlter
    int expiryDays = 0;              // BZDate: batches expiring within so many days are listed

    // The row; the defaults above when the table has none. Throws DbError.
    static ReminderSettings read(Database &db);
    // Writes TXDate and isBirthDay, starting the row when there is none. Throws DbError.
    static void saveBirthdays(Database &db, int days, bool atStart);
    // Writes isAlter and BZDate, starting the row when there is none. Throws DbError.
    static void saveWarnings(Database &db, bool atStart, int expiryDays);
};

} // namespace pk
