/*
 * Keeps the current-stock and opening-stock tables in step with stores and goods. Seeding inserts
 * zero-quantity rows for a new store, a new goods item or a batch of imported items, and removal
 * deletes them. Each seeding and removal writes S_StoreGoodsSum first and S_InitStoreGoodsSum
 * second. The three checks tell whether a store or goods item may be deleted, and the three
 * messages are what the caller shows when one says no.
 */
#include "stockrows.h"

#include "core/database.h"

namespace pk {

// Refusal texts for deletes: StoreHoldsStock pairs with storeHoldsStock, StoreUsedByTill with
// storeUsedByTill, GoodsHoldsStock with goodsHoldsStock.
const QString StockRows::StoreHoldsStock = QStringLiteral("此仓库还有库存货品，不可以删除！！！");
const QString StockRows::StoreUsedByTill = QStringLiteral("此仓库被pos机器指定，不可以删除！！！");
const QString StockRows::GoodsHoldsStock = QStringLiteral("此货品还有库存货品，不可以删除！！！");

void StockRows::seedStore(const QString &storeId)
{
    // One set-based statement per table, whatever the number of goods; in code order, so
    // that the indexes on (store, goods) grow at their end.
    m_db.execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID, S_Sum, Price) SELECT ?, G_ID, 0, G_Price FROM B_Goods ORDER BY G_ID"),
                 {storeId});
    m_db.execute(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum, Price) "
                                "SELECT ?, G_ID, 0, G_Price FROM B_Goods ORDER BY G_ID"),
                 {storeId});
}

void StockRows::seedGoods(const QString &goodsId, Money costPrice)
{
    // Converted once and bound to both inserts, so each store's two rows carry the same price.
    const QVariant price = QVariant::fromValue(costPrice);
    // Selecting from B_Store gives one row per existing store; with no stores, nothing is
    // inserted.
    m_db.execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID, S_Sum, Price) SELECT StoreID, ?, 0, ? FROM B_Store"),
                 {goodsId, price});
    m_db.execute(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum, Price) SELECT StoreID, ?, 0, ? FROM B_Store"),
                 {goodsId, price});
}

// Runs one statement per table, with the table and column names quoted by the database. The cross
// join pairs every store with each goods item whose Aut_ID is above lastRowBefore: 3 new items and
// 4 stores insert 12 rows per table. The NOT EXISTS test is made per table, so an item that
// already has any row in a table gets no new rows there.
void StockRows::seedGoodsAddedAfter(qint64 lastRowBefore)
{
    // Items another PC added meanwhile have their rows already (or are not visible yet):
    // only items without any are seeded.
    for (const auto &[table, quantity] : {std::pair{QStringLiteral("S_StoreGoodsSum"), QStringLiteral("S_Sum")},
                                          std::pair{QStringLiteral("S_InitStoreGoodsSum"), QStringLiteral("Init_Sum")}})
        m_db.execute(QStringLiteral("INSERT INTO %1 (StoreID, G_ID, %2, Price) SELECT S.StoreID, G.G_ID, 0, G.G_Price FROM B_Goods G CROSS JOIN B_Store S "
                                    "WHERE G.Aut_ID > ? AND NOT EXISTS (SELECT 1 FROM %1 X WHERE X.G_ID = G.G_ID)")
                         .arg(m_db.quote(table), m_db.quote(quantity)),
                     {lastRowBefore});
}

bool StockRows::storeHoldsStock(const QString &storeId) const
{
    // Only S_StoreGoodsSum is checked, so opening quantities alone never block a delete.
    return m_db.exists(QStringLiteral("SELECT Aut_ID FROM S_StoreGoodsSum WHERE StoreID = ? AND S_Sum <> 0"), {storeId});
}

bool StockRows::goodsHoldsStock(const QString &goodsId) const
{
    return m_db.exists(QStringLiteral("SELECT Aut_ID FROM S_StoreGoodsSum WHERE G_ID = ? AND S_Sum <> 0"), {goodsId});
}

bool StockRows::storeUsedByTill(const QString &storeId) const
{
    return m_db.exists(QStringLiteral("SELECT StoreID FROM P_Machine WHERE StoreID = ?"), {storeId});
}

void StockRows::removeStore(const QString &storeId)
{
    m_db.execute(QStringLiteral("DELETE FROM S_StoreGoodsSum WHERE StoreID = ?"), {storeId});
    m_db.execute(QStringLiteral("DELETE FROM S_InitStoreGoodsSum WHERE StoreID = ?"), {storeId});
}

void StockRows::removeGoods(const QString &goodsId)
{
    m_db.execute(QStringLiteral("DELETE FROM S_StoreGoodsSum WHERE G_ID = ?"), {goodsId});
    m_db.execute(QStringLiteral("DELETE FROM S_InitStoreGoodsSum WHERE G_ID = ?"), {goodsId});
}

} // namespace pk
