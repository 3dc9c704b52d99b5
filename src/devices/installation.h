#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pk::devices {

// What one installation of the program keeps beside, not inside, its database: the key that
// enciphers stored passwords, the card-centre addresses, and the simulated card. Everything
// lives in one folder: $PK_INSTALLATION_DIR, or "pkhost" in the user's configuration folder.
// Every PC that shares a database (and every branch that shares stored-value cards with the
// card centre) needs a copy of the same key file.
namespace installation {

QString folder();

// ---- the installation key ----
inline constexpr int KeySize = 32;
QString keyPath();
// The key, or nothing when the file is missing or is not a key.
std::optional<QByteArray> readKey();
enum class KeyCreation { Created, AlreadyThere, Failed };
// Makes a new random key readable by the owner only, unless one exists already (the other
// PCs of the installation use it). `error` says why it failed.
KeyCreation createKey(QString *error);

// ---- card-centre addresses ----
// The file of lines "company = address": for each company name (DServer of the card
// settings) the address of its card centre, "host/database" of a PostgreSQL server (a
// socket folder as host percent-encoded, "%2Fvar%2Frun%2Fpostgresql/centre") or
// "sqlite:PATH" for a trial on one PC. Lines starting with "#" are comments.
QString cardCentrePath();
// Empty when the company has no address.
QString cardCentreAddress(const QString &company);
bool setCardCentreAddress(const QString &company, const QString &address);

} // namespace installation

} // namespace pk::devices
