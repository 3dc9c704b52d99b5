#pragma once

#include "core/money.h"

#include <QString>

namespace pk {

class Database;

// The rules of the two stock tables (current and opening stock): exactly one row for every
// store and goods item. Creating a store or a goods item seeds its zero rows, deleting one
// removes them, and neither may go while it holds stock. Every operation runs inside the
// caller's transaction, together with the change of the store or goods row.
class StockRows
{
public:
    explicit StockRows(Database &db) : m_db(db) {}

    // A zero row in both tables for every goods item, priced at the goods' cost price.
    void seedStore(const QString &storeId);
    // A zero row in both tables for every store, priced at the given cost price.
    void seedGoods(const QString &goodsId, Money costPrice);
    // The same for many goods items at once (an import): every item added after the goods
    // row `lastRowBefore` (Aut_ID) that has no stock rows yet, each priced at its cost price.
    void seedGoodsAddedAfter(qint64 lastRowBefore);

    // Any current quantity other than zero (a negative one too).
    bool storeHoldsStock(const QString &storeId) const;
    bool goodsHoldsStock(const QString &goodsId) const;
    // A till that sells from the store.
    bool storeUsedByTill(const QString &storeId) const;

    void removeStore(const QString &storeId);
    void removeGoods(const QString &goodsId);

    static const QString StoreHoldsStock;  // "此仓库还有库存货品，不可以删除！！！"
    static const QString StoreUsedByTill;  // "此仓库被pos机器指定，不可以删除！！！"
    static const QString GoodsHoldsStock;  // "此货品还有库存货品，不可以删除！！！"

private:
    Database &m_db;
};

} // namespace pk
