#pragma once

#include <QString>

namespace pk {

class Database;
class Dataset;

// The rules of the POS set-up: cashiers and their till rights, tills, and the one store the
// tills sell from.
class PosSetup
{
public:
    explicit PosSetup(Database &db) : m_db(db) {}

    // The fourteen till rights of a cashier, as bits of RightValue.
    static constexpr int RightCount = 14;
    static constexpr int AllRights = (1 << RightCount) - 1;

    // A store manager holds every right and gives any discount: the cashier rows about to be
    // written (inserted or changed) are made to say so.
    static void settleManagers(Dataset &operators);

    // Each removes the row unless the rule refuses; the refusal in the user's words, or an
    // empty text when removed. The rule is checked against the row as it is in the database,
    // which the tills change too. Throw DbError (a row still in use, ChangedByOthers).
    QString removeOperator(int operatorId);
    QString removeMachine(const QString &machineId);

    // Why a cashier or till with these flags may not be removed; empty when it may.
    static QString operatorRefusal(bool onShift);
    static QString machineRefusal(bool assigned, int shiftHeld);

    static const QString OperatorOnShift;   // "已经在当班，不可以删除"
    static const QString MachineAssigned;   // "此收银机已经分配给前台，不可以删除！"
    static const QString MachineInUse;      // "此收银机有人当班，不可以删除！"

    // Makes the store with this Aut_ID the only POS store. Two PCs choosing at once leave
    // exactly one: the second waits for the first and then sets its own choice. Throws
    // DbError (ChangedByOthers when the store is gone).
    void choosePosStore(int storeAutId);

private:
    Database &m_db;
};

} // namespace pk
