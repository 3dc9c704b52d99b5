#pragma once

#include "host/users.h"
#include "services/import/spreadsheetimport.h"

class QTextStream;

namespace pk {
class Database;
}

namespace Startup {

// `pkhost --import KIND FILE`: a spreadsheet brought in without a window, for scripted
// migrations, as the user logged in (who needs the right to add in the kind's list). The
// columns are taken by their titles. Every row is checked first; when any is refused, each
// is told on `messages` ("第 N 行：原因") and nothing is written, so that the file can be
// corrected and run again. The exit status: 0 when every row was written, 1 otherwise.
int runImport(pk::Database &db, const pk::UserRecord &user, const QString &kind, const QString &path,
              const pk::importing::SpreadsheetImport::Options &options, QTextStream &messages);

} // namespace Startup
