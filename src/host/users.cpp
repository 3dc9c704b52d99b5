#include "users.h"

#include "core/database.h"
#include "core/transaction.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace pk {

namespace password {

namespace {
constexpr int Iterations = 120000;
constexpr int KeyLength = 32;
} // namespace

QString hash(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, Iterations, KeyLength);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts.at(0) != u"pbkdf2-sha256")
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    if (!ok || iterations <= 0)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts.at(3).toLatin1());
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                                              quint64(expected.size()));
    // Compare every byte so that the time does not tell how much matched.
    if (key.size() != expected.size() || expected.isEmpty())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(key.at(i) ^ expected.at(i));
    return difference == 0;
}

} // namespace password

int UserStore::createUser(const QString &name, const QString &pass, bool isAdmin)
{
    m_db.execute(QStringLiteral("INSERT INTO Dit_User (UserName, PassHash, IsAdmin, IsStop, FailCount) VALUES (?, ?, ?, 0, 0)"),
                 {name, password::hash(pass), isAdmin});
    return m_db.scalar(QStringLiteral("SELECT Aut_ID FROM Dit_User WHERE UserName = ?"), {name}).toInt();
}

void UserStore::setPassword(int userId, const QString &pass)
{
    m_db.execute(QStringLiteral("UPDATE Dit_User SET PassHash = ?, FailCount = 0, LockUntil = NULL WHERE Aut_ID = ?"),
                 {password::hash(pass), userId});
}

void UserStore::setStopped(int userId, bool stopped)
{
    m_db.execute(QStringLiteral("UPDATE Dit_User SET IsStop = ? WHERE Aut_ID = ?"), {stopped, userId});
}

bool UserStore::hasUsers() const
{
    return m_db.exists(QStringLiteral("SELECT 1 FROM Dit_User"));
}

QList<UserRecord> UserStore::users() const
{
    QList<UserRecord> list;
    QSqlQuery rows = m_db.exec(QStringLiteral("SELECT Aut_ID, UserName, IsAdmin, IsStop FROM Dit_User ORDER BY UserName"));
    while (rows.next())
        list << UserRecord{rows.value(0).toInt(), rows.value(1).toString(), rows.value(2).toInt() != 0, rows.value(3).toInt() != 0};
    return list;
}

std::optional<UserRecord> UserStore::user(int userId) const
{
    QSqlQuery row = m_db.exec(QStringLiteral("SELECT Aut_ID, UserName, IsAdmin, IsStop FROM Dit_User WHERE Aut_ID = ?"), {userId});
    if (!row.next())
        return std::nullopt;
    return UserRecord{row.value(0).toInt(), row.value(1).toString(), row.value(2).toInt() != 0, row.value(3).toInt() != 0};
}

UserStore::Login UserStore::login(const QString &name, const QString &pass, const QDateTime &now)
{
    Login result;
    QSqlQuery row = m_db.exec(
        QStringLiteral("SELECT Aut_ID, UserName, IsAdmin, IsStop, PassHash, FailCount, LockUntil FROM Dit_User WHERE UserName = ?"), {name});
    if (!row.next()) {
        static const QString dummy = password::hash(QStringLiteral("-"));
        password::verify(pass, dummy); // spend the same time as for a known name
        return result;
    }
    result.user = UserRecord{row.value(0).toInt(), row.value(1).toString(), row.value(2).toInt() != 0, row.value(3).toInt() != 0};
    const QString stored = row.value(4).toString();
    const int failures = row.value(5).toInt();
    const QDateTime lockedUntil = row.value(6).toDateTime();
    row.finish();

    if (lockedUntil.isValid() && lockedUntil > now) {
        result.outcome = LoginOutcome::Locked;
        result.secondsToWait = int(now.secsTo(lockedUntil)) + 1;
        return result;
    }
    if (!password::verify(pass, stored)) {
        // From the third failure on, each further one doubles the pause (30 s up to 15 minutes).
        const int count = failures + 1;
        QVariant lock;
        if (count >= 3)
            lock = now.addSecs(std::min(30 << std::min(count - 3, 5), 900));
        m_db.execute(QStringLiteral("UPDATE Dit_User SET FailCount = ?, LockUntil = ? WHERE Aut_ID = ?"), {count, lock, result.user.id});
        return result;
    }
    if (failures != 0 || lockedUntil.isValid())
        m_db.execute(QStringLiteral("UPDATE Dit_User SET FailCount = 0, LockUntil = NULL WHERE Aut_ID = ?"), {result.user.id});
    result.outcome = result.user.isStopped ? LoginOutcome::Stopped : LoginOutcome::Accepted;
    return result;
}

std::optional<int> UserStore::rights(int userId, const QString &formClass) const
{
    const QVariant mask = m_db.scalar(QStringLiteral("SELECT Rights FROM Dit_UserRight WHERE User_ID = ? AND FormClass = ?"),
                                      {userId, formClass});
    return mask.isValid() ? std::optional(mask.toInt()) : std::nullopt;
}

void UserStore::setRights(int userId, const QString &formClass, int mask)
{
    Transaction transaction(m_db);
    m_db.execute(QStringLiteral("DELETE FROM Dit_UserRight WHERE User_ID = ? AND FormClass = ?"), {userId, formClass});
    if (mask != 0)
        m_db.execute(QStringLiteral("INSERT INTO Dit_UserRight (User_ID, FormClass, Rights) VALUES (?, ?, ?)"), {userId, formClass, mask});
    transaction.commit();
}

QHash<QString, int> UserStore::allRights(int userId) const
{
    QHash<QString, int> result;
    QSqlQuery rows = m_db.exec(QStringLiteral("SELECT FormClass, Rights FROM Dit_UserRight WHERE User_ID = ?"), {userId});
    while (rows.next())
        result.insert(rows.value(0).toString(), rows.value(1).toInt());
    return result;
}

} // namespace pk
