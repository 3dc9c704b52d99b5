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
    QSqlQuery rollback(m_db.connection());
    rollback.exec(QStringLiteral("ROLLBACK"));
    m_db.m_onCommit.clear();
    const auto actions = std::move(m_db.m_onRollback);
    m_db.m_onRollback.clear();
    for (const auto &action : actions)
        action();
}

void Transaction::commit()
{
    if (m_finished)
        return;
    m_finished = true;
    --m_db.m_transactionDepth;
    if (!m_outermost)
        return;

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
