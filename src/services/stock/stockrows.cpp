#include "stockrows.h"

#include "core/database.h"

namespace pk {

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
    GoodsSeeder(m_db).seed(goodsId, costPrice);
}

StockRows::GoodsSeeder::GoodsSeeder(Database &db)
    : m_db(db)
    , m_current(db.prepare(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID, S_Sum, Price) SELECT StoreID, ?, 0, ? FROM B_Store")))
    , m_opening(db.prepare(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum, Price) SELECT StoreID, ?, 0, ? FROM B_Store")))
{
}

void StockRows::GoodsSeeder::seed(const QString &goodsId, Money costPrice)
{
    const QVariant price = QVariant::fromValue(costPrice);
    m_db.run(m_current, {goodsId, price});
    m_db.run(m_opening, {goodsId, price});
}

bool StockRows::storeHoldsStock(const QString &storeId) const
{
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
