#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace pk {

class Database;

struct UserRecord
{
    int id = 0;
    QString name;
    bool isAdmin = false;
    bool isStopped = false;
};

// Salted, deliberately slow password hashes (PBKDF2-SHA256) in a self-describing text.
namespace password {
// The shortest password the host accepts, when it is first chosen and at every change.
constexpr int MinimumLength = 6;
// What the user is told about a shorter one.
QString tooShortMessage();

QString hash(const QString &password);
bool verify(const QString &password, const QString &stored);
} // namespace password

// A new password that the rules refuse; text() is the message for the user.
class PasswordRefused : public std::runtime_error
{
public:
    explicit PasswordRefused(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The host's users and their rights per form class.
class UserStore
{
public:
    explicit UserStore(Database &db) : m_db(db) {}

    // Throws DbError (DuplicateKey) when the name is taken, PasswordRefused when the
    // password is too short. A new password starts the failure count of the name again.
    int createUser(const QString &name, const QString &password, bool isAdmin);
    void setPassword(int userId, const QString &password);
    void setStopped(int userId, bool stopped);
    bool hasUsers() const;
    QList<UserRecord> users() const;
    std::optional<UserRecord> user(int userId) const;

    enum class LoginOutcome { Accepted, Refused, Locked, Stopped };
    struct Login
    {
        LoginOutcome outcome = LoginOutcome::Refused;
        UserRecord user;
        int secondsToWait = 0;
    };
    // Repeated failures lock the name for a growing pause. An unknown name is answered
    // exactly as a known one with a wrong password, lockout included.
    Login login(const QString &name, const QString &password, const QDateTime &now);

    // The rights mask of a user for a form class; nothing when the user has none there.
    std::optional<int> rights(int userId, const QString &formClass) const;
    // A mask of 0 removes the user's access to the form.
    void setRights(int userId, const QString &formClass, int mask);
    QHash<QString, int> allRights(int userId) const;

private:
    void forgetFailures(const QString &name);

    Database &m_db;
};

} // namespace pk
