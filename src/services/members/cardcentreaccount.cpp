#include "cardcentreaccount.h"

#include "core/database.h"
#include "core/transaction.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace pk::cardcentreaccount {

namespace {

// What a branch may do at the card centre: read the member, write its ledger rows.
struct Grant
{
    const char *privilege;
    const char *table;
};
constexpr Grant BranchGrants[] = {{"SELECT", "P_VIP"}, {"INSERT", "P_VIPMoney"}};

constexpr int ScramIterations = 4096;

QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// PBKDF2 with HMAC-SHA-256, one block: what SCRAM calls Hi().
QByteArray saltedPassword(const QByteArray &password, const QByteArray &salt)
{
    QByteArray block = hmac(password, salt + QByteArray("\0\0\0\1", 4));
    QByteArray result = block;
    for (int i = 1; i < ScramIterations; ++i) {
        block = hmac(password, block);
        for (qsizetype j = 0; j < result.size(); ++j)
            result[j] = char(result[j] ^ block[j]);
    }
    return result;
}

} // namespace

QString scramVerifier(const QString &password, const QByteArray &salt)
{
    // Server and client prepare a password alike before hashing it (SASLprep, whose main
    // part is NFKC: a full-width "Ａ" is an "A").
    const QByteArray salted = saltedPassword(password.normalized(QString::NormalizationForm_KC).toUtf8(), salt);
    const QByteArray storedKey = QCryptographicHash::hash(hmac(salted, "Client Key"), QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, "Server Key");
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(ScramIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()), QString::fromLatin1(serverKey.toBase64()));
}

void createBranchAccount(Database &headOffice, const QString &role, const QString &password)
{
    if (headOffice.engine() != Engine::PostgreSQL)
        throw DbError(DbErrorKind::Other, StatementKind::Other, QStringLiteral("只有 PostgreSQL 数据库才有卡中心账号。"));
    if (!SqlDialect::isPlainIdentifier(role) || role != role.toLower())
        throw DbError(DbErrorKind::Other, StatementKind::Other, QStringLiteral("账号名称只能由小写字母、数字和下划线组成。"));
    for (const Grant &grant : BranchGrants) {
        if (!headOffice.hasTable(QString::fromLatin1(grant.table)))
            throw DbError(DbErrorKind::Schema, StatementKind::Other, QStringLiteral("数据库中还没有表 %1。").arg(QString::fromLatin1(grant.table)));
    }
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    // Base64 and the separators only: the verifier can stand in a literal as it is.
    const QString verifier = scramVerifier(password, salt);
    const QString name = headOffice.quote(role);

    Transaction transaction(headOffice);
    const bool exists = headOffice.exists(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role});
    headOffice.exec(QStringLiteral("%1 ROLE %2 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD '%3'")
                        .arg(exists ? QStringLiteral("ALTER") : QStringLiteral("CREATE"), name, verifier));
    // The server names its database and schema; it quotes them too.
    QSqlQuery place = headOffice.exec(QStringLiteral("SELECT quote_ident(current_database()), quote_ident(current_schema())"));
    place.next();
    headOffice.exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(place.value(0).toString(), name));
    headOffice.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(place.value(1).toString(), name));
    for (const Grant &grant : BranchGrants)
        headOffice.exec(QStringLiteral("GRANT %1 ON %2 TO %3").arg(QString::fromLatin1(grant.privilege), headOffice.quote(QString::fromLatin1(grant.table)), name));
    transaction.commit();
}

} // namespace pk::cardcentreaccount
