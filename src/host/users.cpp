#include "users.h"

#include "core/database.h"
#include "core/schema/schema.h"
#include "core/transaction.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace pk {

namespace password {

namespace {
constexpr int Iterations = 120000;
constexpr int KeyLength = 32;
constexpr int SaltLength = 16;

QString format(int iterations, const QByteArray &salt, const QByteArray &key)
{
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

// Checked in place of the stored hash for a name that has no user: the same iterations and
// key length cost the same time. It is written out rather than made by hash(), which would
// make the first unknown name of a run slower by one more derivation.
const QString &unknownUserHash()
{
    static const QString standIn = format(Iterations, QByteArray(SaltLength, '\x5a'), QByteArray(KeyLength, '\0'));
    return standIn;
}
} // namespace

QString tooShortMessage()
{
    return QStringLiteral("密码至少需要 %1 个字符。").arg(MinimumLength);
}

QString hash(const QString &password)
{
    QByteArray salt(SaltLength, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return format(Iterations, salt,
                  QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, Iterations, KeyLength));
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

namespace {

// New passwords follow one rule, wherever they are chosen.
void checkNewPassword(const QString &pass)
{
    if (pass.size() < password::MinimumLength)
        throw PasswordRefused(password::tooShortMessage());
}

int userNameLength()
{
    return schema::Schema::instance().table(u"Dit_LoginFailure")->column(u"UserName")->size;
}

} // namespace

int UserStore::createUser(const QString &name, const QString &pass, bool isAdmin)
{
    checkNewPassword(pass);
    const QString hashed = password::hash(pass);
    Transaction transaction(m_db);
    forgetFailures(name);
    m_db.execute(QStringLiteral("INSERT INTO Dit_User (UserName, PassHash, IsAdmin, IsStop) VALUES (?, ?, ?, 0)"), {name, hashed, isAdmin});
    const int id = m_db.scalar(QStringLiteral("SELECT Aut_ID FROM Dit_User WHERE UserName = ?"), {name}).toInt();
    transaction.commit();
    return id;
}

void UserStore::setPassword(int userId, const QString &pass)
{
    checkNewPassword(pass);
    const QString hashed = password::hash(pass);
    Transaction transaction(m_db);
    m_db.execute(QStringLiteral("UPDATE Dit_User SET PassHash = ? WHERE Aut_ID = ?"), {hashed, userId});
    m_db.execute(QStringLiteral("DELETE FROM Dit_LoginFailure WHERE UserName IN (SELECT UserName FROM Dit_User WHERE Aut_ID = ?)"),
                 {userId});
    transaction.commit();
}

void UserStore::forgetFailures(const QString &name)
{
    m_db.execute(QStringLiteral("DELETE FROM Dit_LoginFailure WHERE UserName = ?"), {name});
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
    // Every name takes the same path: the same two reads, one key derivation (against the
    // user's hash, or against a stand-in of the same cost when there is no such user) and
    // the same write of the name's failure record. What is answered, and how long it
    // takes, therefore depends on the password and the record, never on whether the
    // name belongs to a user.
    std::optional<UserRecord> user;
    QString stored = password::unknownUserHash();
    {
        QSqlQuery row = m_db.exec(QStringLiteral("SELECT Aut_ID, UserName, IsAdmin, IsStop, PassHash FROM Dit_User WHERE UserName = ?"),
                                  {name});
        if (row.next()) {
            user = UserRecord{row.value(0).toInt(), row.value(1).toString(), row.value(2).toInt() != 0, row.value(3).toInt() != 0};
            stored = row.value(4).toString();
        }
    }
    int failures = 0;
    QDateTime lockedUntil;
    {
        QSqlQuery record = m_db.exec(QStringLiteral("SELECT FailCount, LockUntil FROM Dit_LoginFailure WHERE UserName = ?"), {name});
        if (record.next()) {
            failures = record.value(0).toInt();
            lockedUntil = record.value(1).toDateTime();
        }
    }

    Login result;
    if (lockedUntil.isValid() && lockedUntil > now) {
        result.outcome = LoginOutcome::Locked;
        result.secondsToWait = int(now.secsTo(lockedUntil)) + 1;
        return result;
    }
    const bool passwordRight = password::verify(pass, stored);
    if (!user || !passwordRight) {
        // No user can carry a name longer than the column: such a name has nothing to
        // hide and no record to keep.
        if (name.size() <= userNameLength()) {
            // From the third failure on, each further one doubles the pause (30 s up to 15 minutes).
            const int count = failures + 1;
            QVariant lock;
            if (count >= 3)
                lock = now.addSecs(std::min(30 << std::min(count - 3, 5), 900));
            m_db.execute(m_db.dialect().upsert(QStringLiteral("Dit_LoginFailure"), {QStringLiteral("UserName")},
                                               {QStringLiteral("UserName"), QStringLiteral("FailCount"), QStringLiteral("LockUntil")},
                                               {QStringLiteral("FailCount"), QStringLiteral("LockUntil")}),
                         {name, count, lock});
        }
        return result;
    }
    if (failures != 0)
        forgetFailures(name);
    result.user = *user;
    result.outcome = user->isStopped ? LoginOutcome::Stopped : LoginOutcome::Accepted;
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
