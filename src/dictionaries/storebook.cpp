/*
 * StoreBook::save posts the store dataset and notes the StoreID of every inserted row. Inside one
 * transaction it then writes the stores, seeds each new store's stock and calls getAutoID for its
 * code. removeStockRows refuses while a store still holds stock or is used by a till, and
 * otherwise removes its stock rows.
 */
#include "storebook.h"

#include "stock/stockrows.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/transaction.h"
#include "host/hostservices.h"

namespace pk {

void StoreBook::save(Dataset &stores)
{
    // Posting first puts a pending edit into the cache, so a store still being typed is counted as
    // inserted.
    stores.post();
    QStringList newStores;
    for (int row = 0; row < stores.rowCount(); ++row) {
        if (stores.updateStatusAt(row) == Dataset::UpdateStatus::Inserted)
            newStores << stores.valueAt(row, stores.fieldIndex(u"StoreID")).toString();
    }
    Database &db = m_host.DBCon();
    Transaction transaction(db);
    // The store rows first: the stock rows refer to them.
    stores.applyUpdates();
    StockRows stock(db);
    for (const QString &store : newStores) {
        stock.seedStore(store);
        m_host.getAutoID(QStringLiteral("B_Store"), QStringLiteral("StoreID"), store, true, 3);
    }
    transaction.commit();
}

QString StoreBook::removeStockRows(const QString &storeId)
{
    StockRows stock(m_host.DBCon());
    // The stock check comes before the till check, so a store failing both reports the stock
    // reason.
    if (stock.storeHoldsStock(storeId))
        return StockRows::StoreHoldsStock;
    if (stock.storeUsedByTill(storeId))
        return StockRows::StoreUsedByTill;
    stock.removeStore(storeId);
    return QString();
}

} // namespace pk
