#pragma once

#include "host/users.h"

#include <QDateTime>
#include <QString>

class QTextStream;

#include <memory>
#include <optional>

namespace pk {
class Database;
class DbError;
}

// The steps of pkhost's start that need no window, kept apart from main() so that they can
// be tested.
namespace Startup {

// Only `pkhost --init` makes a new database: a mistyped path must not leave an empty one behind.
enum class MissingDatabase { Refuse, Create };

// Opens the database and brings its schema up to date; null, with the message for the user,
// when it cannot. A file that is not a database of this system is refused untouched.
std::unique_ptr<pk::Database> openDatabase(const QString &url, MissingDatabase missing, QString *error);

// The password on the first line of the file. A file without one is an error, so that it
// never counts as a failed login.
QString readPasswordFile(const QString &path, QString *error);

// Logs in with a name and password given on the command line; nothing, with the message
// for the user, when the login is refused or the database fails.
std::optional<pk::UserRecord> logIn(pk::UserStore &users, const QString &name, const QString &password, const QDateTime &now,
                                    QString *error);

// `pkhost --build-barcode-library FILE.csv`: writes the barcode library from the CSV file and
// tells on `messages` each line left out ("第 N 行：原因") and how many goods were written.
// The exit status: 0 when the library was written, 1 when nothing was.
int buildBarcodeLibrary(const QString &csvPath, const QString &libraryPath, QTextStream &messages);

// `pkhost --end-of-day`: the end of day without a window, for a nightly job, as the user
// logged in (who needs the right to open "TFBasePOSEndDay"). Tells on `messages` what the
// window would show. The exit status: 0 when the receipts were closed or none was open, 1
// when the run was refused or failed (and nothing of it remains).
int runEndOfDay(pk::Database &db, const pk::UserRecord &user, int amountDecimals, const QDateTime &now, QTextStream &messages);

// What the host opens when the system starts: the exception warnings unless their settings
// leave them out (the module then shows them only when there is something to warn of), and
// the birthday reminder unless its settings leave it out or no member's birthday is due.
struct Reminders
{
    bool warnings = false;
    bool birthdays = false;
};
// Throws DbError.
Reminders remindersAtStart(pk::Database &db, const QDateTime &now);

} // namespace Startup

// What the user is told when logging in did not work, in the login dialog and on the
// command line alike.
namespace LoginMessages {
// For a login that was not accepted.
QString refusal(const pk::UserStore::Login &login);
QString databaseError(const pk::DbError &error);
} // namespace LoginMessages
