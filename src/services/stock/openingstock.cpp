#include "openingstock.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/transaction.h"

namespace pk {

const QString OpeningStock::Frozen = QStringLiteral("帐套已经结过了帐，不可以修改期初库存！！！");
const QString OpeningStock::NegativeQuantity = QStringLiteral("输入的数量不能是负数");

namespace {

[[noreturn]] void refuseNegative()
{
    throw DbError(DbErrorKind::InvalidValue, StatementKind::Update, OpeningStock::NegativeQuantity);
}

} // namespace

bool OpeningStock::frozen() const
{
    return m_db.exists(QStringLiteral("SELECT Aut_ID FROM S_EndMonthCurse"));
}

bool OpeningStock::closedMeanwhile() const
{
    // The close may have been run since the rows were read, or be under way on another PC:
    // it is looked for inside the writing transaction. SQLite's writing transaction holds
    // the whole database; on PostgreSQL the table lock waits for a close being written and
    // keeps a new one from starting until the quantities are in.
    if (m_db.engine() == Engine::PostgreSQL)
        m_db.exec(QStringLiteral("LOCK TABLE S_EndMonthCurse IN SHARE MODE"));
    return frozen();
}

OpeningStock::Typed OpeningStock::typed(Money quantity)
{
    if (quantity < Money())
        return {Money(), true};
    return {quantity, false};
}

OpeningStock::Saved OpeningStock::save(const QList<Change> &changes)
{
    for (const Change &change : changes) {
        if (change.quantity < Money())
            refuseNegative();
    }
    Transaction transaction(m_db);
    if (closedMeanwhile())
        return Saved::Frozen;
    QSqlQuery update = m_db.prepare(
        QStringLiteral("UPDATE S_InitStoreGoodsSum SET Init_Sum = ?, RowVer = RowVer + 1 WHERE Aut_ID = ? AND RowVer = ?"));
    for (const Change &change : changes) {
        m_db.run(update, {QVariant::fromValue(change.quantity), change.rowId, change.rowVersion});
        if (update.numRowsAffected() != 1)
            throw DbError(DbErrorKind::Concurrency, StatementKind::Update, messages::ChangedByOthers);
    }
    transaction.commit();
    return Saved::Written;
}

OpeningStock::Saved OpeningStock::save(Dataset &openingStock)
{
    if (openingStock.isEditing())
        openingStock.post();
    const int quantity = openingStock.fieldIndex(u"Init_Sum");
    for (int row = 0; row < openingStock.rowCount(); ++row) {
        if (openingStock.updateStatusAt(row) != Dataset::UpdateStatus::Unmodified
            && Money::fromVariant(openingStock.valueAt(row, quantity)).value_or(Money()) < Money())
            refuseNegative();
    }
    Transaction transaction(m_db);
    if (closedMeanwhile())
        return Saved::Frozen;
    openingStock.applyUpdates();
    transaction.commit();
    return Saved::Written;
}

} // namespace pk
