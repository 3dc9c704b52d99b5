/*
 * Saves and deletes stores while keeping their stock rows in step. save writes the cached store
 * rows first, then seeds stock rows and marks the code used for each store it inserted, all in one
 * transaction. remove runs refusalToRemove inside its own transaction, then deletes the stock rows
 * and the store row.
 */
#include "storebook.h"

#include "services/codes/autoid.h"
#include "services/stock/stockrows.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/transaction.h"

namespace pk {

void StoreBook::save(Dataset &stores)
{
    // Posting before the scan makes a row still being edited count among the inserted rows whose
    // IDs are collected.
    stores.post();
    QStringList newStores;
    for (int row = 0; row < stores.rowCount(); ++row) {
        if (stores.updateStatusAt(row) == Dataset::UpdateStatus::Inserted)
            newStores << stores.valueAt(row, stores.fieldIndex(u"StoreID")).toString();
    }
    Transaction transaction(m_db);
    // The store rows first: the stock rows refer to them.
    stores.applyUpdates();
    StockRows stock(m_db);
    const AutoIdService codes(m_db);
    for (const QString &store : newStores) {
        stock.seedStore(store);
        codes.markUsed(QStringLiteral("B_Store"), QStringLiteral("StoreID"), store);
    }
    transaction.commit();
}

QString StoreBook::refusalToRemove(const QString &storeId) const
{
    const StockRows stock(m_db);
    if (stock.storeHoldsStock(storeId))
        return StockRows::StoreHoldsStock;
    if (stock.storeUsedByTill(storeId))
        return StockRows::StoreUsedByTill;
    return QString();
}

QString StoreBook::remove(const QString &storeId)
{
    Transaction transaction(m_db);
    // Checked inside the transaction: another PC may have moved stock in meanwhile.
    if (const QString refusal = refusalToRemove(storeId); !refusal.isEmpty())
        return refusal;
    StockRows(m_db).removeStore(storeId);
    // Exactly one row must go. Any other count, such as when another session removed the store
    // first, throws before commit.
    if (m_db.execute(QStringLiteral("DELETE FROM B_Store WHERE StoreID = ?"), {storeId}) != 1)
        throw DbError(DbErrorKind::Concurrency, StatementKind::Delete, messages::ChangedByOthers);
    transaction.commit();
    return QString();
}

} // namespace pk
