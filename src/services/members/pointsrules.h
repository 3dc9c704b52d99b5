#pragma once

#include "core/dataset.h"

#include <QString>

namespace pk {

class Database;

// The points rules the tills apply, held as six cached tables and written together: the
// global parameters (one row), the category upgrades, points per goods category and per
// goods item, rebates and multipliers. Nothing is written before save(), which writes all six
// or none.
class PointsRules
{
public:
    explicit PointsRules(Database &db);

    // The branch permission (checkFDRight) that covers changing the rules and the gifts.
    static constexpr int BranchPermission = 5;

    // Reads all six tables; pending changes are dropped.
    void open();

    Dataset &parameters() { return m_parameters; }   // P_BuyTotalDiscountRule
    Dataset &upgrades() { return m_upgrades; }       // P_RecordDiscount
    Dataset &categories() { return m_categories; }   // P_GoodsType
    Dataset &goods() { return m_goods; }             // P_Goods
    Dataset &rebates() { return m_rebates; }         // P_VIPRecordFL
    Dataset &multipliers() { return m_multipliers; } // P_VIPRecordDouble

    enum class Added { Added, AlreadyListed, NotFound };
    // Appends the goods category of that code with 1 point, unless listed already.
    Added addCategory(const QString &typeId);
    // Appends the goods item of that number with 1 point, unless listed already.
    Added addGoods(const QString &goodsId);
    // Appends a multiplier for the whole of every day: twice the points, in force.
    void addMultiplier();

    bool hasPendingChanges() const;
    // Writes the changes of all six tables in one transaction; throws DbError, and then
    // nothing of them is written and the changes stay pending.
    void save();
    void cancel();

private:
    QList<Dataset *> all();

    Database &m_db;
    Dataset m_parameters;
    Dataset m_upgrades;
    Dataset m_categories;
    Dataset m_goods;
    Dataset m_rebates;
    Dataset m_multipliers;
};

} // namespace pk
