#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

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
QString hash(const QString &password);
bool verify(const QString &password, const QString &stored);
} // namespace password

// The host's users and their rights per form class.
class UserStore
{
public:
    explicit UserStore(Database &db) : m_db(db) {}

    // Throws DbError (DuplicateKey) when the name is taken.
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
    // Repeated failures lock the name for a growing pause; an unknown name and a wrong
    // password give the same answer.
    Login login(const QString &name, const QString &password, const QDateTime &now);

    // The rights mask of a user for a form class; nothing when the user has none there.
    std::optional<int> rights(int userId, const QString &formClass) const;
    // A mask of 0 removes the user's access to the form.
    void setRights(int userId, const QString &formClass, int mask);
    QHash<QString, int> allRights(int userId) const;

private:
    Database &m_db;
};

} // namespace pk
