/*
 * Finds, links and re-passwords stored-value member cards. Each method reads and writes either the
 * store's database or, when m_centre is set, the card centre. The centre path passes the same SQL
 * and parameters to CardCentre::read/update; the local path uses Database::exec/execute.
 * changePassword touches both: it always reads the local row first, takes the stored password from
 * the centre when there is one, and writes under a local transaction.
 */
#include "membercards.h"

#include "cardcentre.h"
#include "devicelibraries.h"
#include "memberbook.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/transaction.h"

#include <QSqlQuery>

namespace pk {

namespace {

const QString MemberTable = QStringLiteral("P_VIP");

} // namespace

std::optional<MemberCards::StoredValueMember> MemberCards::findStoredValue(const QString &number)
{
    const QString sql = QStringLiteral("SELECT VIP, V_Name, CCIP FROM P_VIP WHERE VIP = ? AND VType = ?");
    // The VType filter makes a member of another kind with this number read as not found.
    const QVariantList params{number, cardkind::StoredValue};
    if (m_centre) {
        const std::unique_ptr<Dataset> rows = m_centre->read(sql, params);
        if (rows->isEmpty())
            return std::nullopt;
        rows->first();
        // The serial is trimmed, so a CCIP of blanks reads as empty, which means no card is
        // linked.
        return StoredValueMember{rows->value(u"VIP").toString(), rows->value(u"V_Name").toString(), rows->value(u"CCIP").toString().trimmed()};
    }
    QSqlQuery row = m_local.exec(sql, params);
    if (!row.next())
        return std::nullopt;
    // Values are read by position in the SELECT order: VIP, V_Name, CCIP.
    return StoredValueMember{row.value(0).toString(), row.value(1).toString(), row.value(2).toString().trimmed()};
}

bool MemberCards::isCardLinked(const QString &serial)
{
    const QString sql = QStringLiteral("SELECT VIP FROM P_VIP WHERE CCIP = ?");
    if (m_centre)
        return !m_centre->read(sql, {serial})->isEmpty();
    return m_local.exists(sql, {serial});
}

bool MemberCards::link(const QString &number, const QString &serial, const QString &branch)
{
    if (m_centre) {
        return m_centre->update(MemberTable, {{QStringLiteral("CCIP"), serial}, {QStringLiteral("COD"), number}, {QStringLiteral("ZCFD"), branch},
                                              {QStringLiteral("is_Check2"), 1}},
                                {{QStringLiteral("VIP"), number}, {QStringLiteral("VType"), cardkind::StoredValue}})
            == 0;
    }
    // A result above 0 means at least one stored-value member matched. A member of another kind is
    // left untouched and gives false.
    return m_local.execute(QStringLiteral("UPDATE P_VIP SET CCIP = ?, COD = ?, ZCFD = ?, is_Check2 = 1 WHERE VIP = ? AND VType = ?"),
                           {serial, number, branch, number, cardkind::StoredValue})
        > 0;
}

MemberCards::PasswordChange MemberCards::changePassword(const QString &number, const QString &oldPassword, const QString &newPassword,
                                                        const QString &confirmation)
{
    const QString sql = QStringLiteral("SELECT VIP, CardPWD FROM P_VIP WHERE VIP = ?");
    QSqlQuery local = m_local.exec(sql, {number});
    // The member must exist in the store's database even in central mode. A member known only at
    // the centre gets NoMember.
    if (!local.next())
        return PasswordChange::NoMember;
    QString stored = local.value(1).toString();
    if (m_centre) {
        const std::unique_ptr<Dataset> atCentre = m_centre->read(sql, {number});
        if (atCentre->isEmpty())
            return PasswordChange::NoMember;
        atCentre->first();
        // At the centre, the centre's stored password replaces the local one for the comparison.
        stored = atCentre->value(u"CardPWD").toString();
    }

    QString current;
    // An empty stored password skips the cipher library entirely, so the old password entered must
    // then be empty.
    if (!stored.isEmpty()) {
        const std::optional<QString> plain = zdhmm::UncrypKeydll(stored);
        if (!plain)
            return PasswordChange::NoCipher;
        current = *plain;
    }
    if (oldPassword != current)
        return PasswordChange::WrongOldPassword;
    // When both are empty the result is NoPassword. When only one is empty, the check below gives
    // Mismatch.
    if (newPassword.isEmpty() && confirmation.isEmpty())
        return PasswordChange::NoPassword;
    if (newPassword != confirmation)
        return PasswordChange::Mismatch;
    const std::optional<QString> enciphered = zdhmm::EncrypKeydll(newPassword);
    if (!enciphered)
        return PasswordChange::NoCipher;

    // The local update is written inside this transaction and committed only after the centre step
    // has been taken.
    Transaction transaction(m_local);
    m_local.execute(QStringLiteral("UPDATE P_VIP SET CardPWD = ?, is_Check2 = 1 WHERE VIP = ?"), {*enciphered, number});
    if (m_centre
        && m_centre->update(MemberTable, {{QStringLiteral("CardPWD"), *enciphered}, {QStringLiteral("is_Check2"), 1}},
                            {{QStringLiteral("VIP"), number}})
               > 0)
        return PasswordChange::CentreRefused; // the store's row rolls back
    transaction.commit();
    return PasswordChange::Changed;
}

} // namespace pk
