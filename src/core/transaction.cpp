#include "transaction.h"

#include "database.h"

#include <QSqlQuery>

namespace pk {

Transaction::Transaction(Database &db)
    : m_db(db)
    , m_outermost(db.m_transactionDepth == 0)
{
    if (m_outermost) {
        m_db.exec(m_db.dialect().beginTransaction());
        m_db.m_rollbackOnly = false;
        m_db.m_onCommit.clear();
        m_db.m_onRollback.clear();
    }
    m_connectionNumber = m_db.m_connectionNumber;
    ++m_db.m_transactionDepth;
}

Transaction::~Transaction()
{
    if (m_finished)
        return;
    --m_db.m_transactionDepth;
    if (m_outermost)
        rollBack();
    else
        m_db.m_rollbackOnly = true;
}

void Transaction::rollBack()
{
    m_db.m_onCommit.clear();
    endOnServer();
    const auto actions = std::move(m_db.m_onRollback);
    m_db.m_onRollback.clear();
    for (const auto &action : actions)
        action();
}

void Transaction::endOnServer()
{
    // A lost connection took the transaction with it on the server: there is nothing to roll
    // back. It is opened again now that no statement of the transaction can follow, unless
    // the statement that found it lost has done so already; when opening fails, the next
    // statement tries again and reports why.
    if (m_db.m_connectionNumber != m_connectionNumber)
        return;
    if (!m_db.m_connectionLost) {
        QSqlQuery rollback(m_db.connection());
        const bool rolledBack = rollback.exec(QStringLiteral("ROLLBACK"));
        // A connection that died while no statement ran shows only here.
        if (rolledBack || m_db.engine() != Engine::PostgreSQL || !m_db.serverConnectionBroken())
            return;
        m_db.m_connectionLost = true;
    }
    m_db.reopen();
}

void Transaction::commit()
{
    if (m_finished)
        return;
    m_finished = true;
    --m_db.m_transactionDepth;
    if (!m_outermost)
        return;

    if (m_db.m_connectionLost) {
        // The command went on after a statement found the connection lost; none of it is stored.
        rollBack();
        throw m_db.connectionLostError(StatementKind::Other);
    }
    if (m_db.m_rollbackOnly) {
        rollBack();
        throw DbError(DbErrorKind::Other, StatementKind::Other, QStringLiteral("操作中的一步失败，全部修改已撤销。"));
    }
    try {
        m_db.exec(QStringLiteral("COMMIT"));
    } catch (const DbError &) {
        rollBack();
        throw;
    }
    m_db.m_onRollback.clear();
    const auto actions = std::move(m_db.m_onCommit);
    m_db.m_onCommit.clear();
    for (const auto &action : actions)
        action();
}

void Transaction::onCommit(std::function<void()> action)
{
    m_db.m_onCommit.push_back(std::move(action));
}

void Transaction::onRollback(std::function<void()> action)
{
    m_db.m_onRollback.push_back(std::move(action));
}

} // namespace pk
