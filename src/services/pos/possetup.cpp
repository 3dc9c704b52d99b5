/*
 * Applies the POS set-up rules against the database. settleManagers corrects pending cashier rows
 * in a Dataset before they are written. The remove methods lock the row, ask operatorRefusal or
 * machineRefusal, and delete only when no refusal comes back. choosePosStore locks every store row
 * and then sets is_Pos. Each database method commits its Transaction only on its last step, so a
 * refusal or an exception returns before anything is committed.
 */
#include "possetup.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/money.h"
#include "core/transaction.h"

#include <QSqlQuery>

namespace pk {

const QString PosSetup::OperatorOnShift = QStringLiteral("已经在当班，不可以删除");
const QString PosSetup::MachineAssigned = QStringLiteral("此收银机已经分配给前台，不可以删除！");
const QString PosSetup::MachineInUse = QStringLiteral("此收银机有人当班，不可以删除！");

void PosSetup::settleManagers(Dataset &operators)
{
    // Posting first makes the row still being edited count among the inserted or modified rows
    // checked below.
    operators.post();
    const int manager = operators.fieldIndex(u"is_Master");
    const int rights = operators.fieldIndex(u"RightValue");
    const int discount = operators.fieldIndex(u"ZDDiscount");
    for (int row = 0; row < operators.rowCount(); ++row) {
        const Dataset::UpdateStatus status = operators.updateStatusAt(row);
        // Only rows about to be written that have is_Master set are changed; deleted and unchanged
        // rows are skipped.
        if ((status != Dataset::UpdateStatus::Inserted && status != Dataset::UpdateStatus::Modified)
            || operators.valueAt(row, manager).toInt() == 0)
            continue;
        // AllRights is 2^14 - 1 = 16383, every one of the fourteen bits. It is written only when
        // the value differs.
        if (operators.valueAt(row, rights).toInt() != AllRights)
            operators.setValueAt(row, rights, AllRights);
        // A NULL or unreadable discount counts as one unit, which is not zero, so it is set to 0
        // as well. An existing zero is left alone.
        if (!Money::fromVariant(operators.valueAt(row, discount)).value_or(Money::fromUnits(1)).isZero())
            operators.setValueAt(row, discount, 0);
    }
}

QString PosSetup::operatorRefusal(bool onShift)
{
    return onShift ? OperatorOnShift : QString();
}

QString PosSetup::machineRefusal(bool assigned, int shiftHeld)
{
    // A till handed to a station is refused for that first, whether or not someone is on shift.
    if (assigned)
        return MachineAssigned;
    return shiftHeld > 0 ? MachineInUse : QString();
}

QString PosSetup::removeOperator(int operatorId)
{
    Transaction transaction(m_db);
    // The row lock holds until the transaction ends, so a till cannot set isClass between this
    // check and the delete.
    QSqlQuery row = m_db.exec(QStringLiteral("SELECT isClass FROM P_Operator WHERE O_ID = ?") + m_db.dialect().lockRowsSuffix(), {operatorId});
    // A row that is gone means someone else removed it, so this is reported as a concurrency error
    // rather than a refusal.
    if (!row.next())
        throw DbError(DbErrorKind::Concurrency, StatementKind::Delete, messages::ChangedByOthers);
    // Returning here skips the commit; nothing has been deleted.
    if (const QString refusal = operatorRefusal(row.value(0).toInt() != 0); !refusal.isEmpty())
        return refusal;
    m_db.execute(QStringLiteral("DELETE FROM P_Operator WHERE O_ID = ?"), {operatorId});
    transaction.commit();
    return QString();
}

QString PosSetup::removeMachine(const QString &machineId)
{
    Transaction transaction(m_db);
    QSqlQuery row = m_db.exec(QStringLiteral("SELECT is_Cite, PAut_ID FROM P_Machine WHERE M_ID = ?") + m_db.dialect().lockRowsSuffix(),
                              {machineId});
    if (!row.next())
        throw DbError(DbErrorKind::Concurrency, StatementKind::Delete, messages::ChangedByOthers);
    // is_Cite non-zero means the till is assigned. A PAut_ID above 0 means a shift is held; a NULL
    // reads as 0, so it counts as not in use.
    if (const QString refusal = machineRefusal(row.value(0).toInt() != 0, row.value(1).toInt()); !refusal.isEmpty())
        return refusal;
    m_db.execute(QStringLiteral("DELETE FROM P_Machine WHERE M_ID = ?"), {machineId});
    transaction.commit();
    return QString();
}

void PosSetup::choosePosStore(int storeAutId)
{
    Transaction transaction(m_db);
    // Every store row is locked first, so that a second PC's choice is made on this one's
    // result: an update that only looked at the rows it meant to change could leave two.
    QSqlQuery stores = m_db.exec(QStringLiteral("SELECT Aut_ID FROM B_Store") + m_db.dialect().lockRowsSuffix());
    bool found = false;
    // Reading continues after a match so that every row is fetched; `||` only skips the
    // comparison.
    while (stores.next())
        found = found || stores.value(0).toInt() == storeAutId;
    if (!found)
        throw DbError(DbErrorKind::Concurrency, StatementKind::Update, messages::ChangedByOthers);
    // The chosen store gets 1 and every other store 0. Only rows whose value differs are touched.
    // COALESCE treats a NULL is_Pos as 0, so an unchosen store with NULL keeps it.
    m_db.execute(QStringLiteral("UPDATE B_Store SET is_Pos = CASE WHEN Aut_ID = ? THEN 1 ELSE 0 END "
                                "WHERE COALESCE(is_Pos, 0) <> CASE WHEN Aut_ID = ? THEN 1 ELSE 0 END"),
                 {storeAutId, storeAutId});
    transaction.commit();
}

} // namespace pk
