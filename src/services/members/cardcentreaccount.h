#pragma once

#include <QString>

namespace pk {

class Database;

// The account the branches use at the card centre: a login role of the head office's
// PostgreSQL server that may read members and insert ledger rows there, and nothing else.
namespace cardcentreaccount {

// Creates the role on the head office's database, or gives an existing one the password
// anew, and grants it exactly that. The password reaches the server only as a SCRAM-SHA-256
// verifier, so that no statement or server log holds it. The name must be a lower-case
// identifier (letters, digits, "_"), since the branches log in with it as typed. Throws
// DbError: on SQLite, for such a name, or when the tables are not there yet.
void createBranchAccount(Database &headOffice, const QString &role, const QString &password);

// The SCRAM-SHA-256 verifier PostgreSQL keeps for a password: "SCRAM-SHA-256$4096:salt$StoredKey:ServerKey".
QString scramVerifier(const QString &password, const QByteArray &salt);

} // namespace cardcentreaccount

} // namespace pk
