/*
 * Holds the six points-rule tables as cached datasets and adds, saves or cancels their changes
 * together. The constructor binds each dataset to its update table, and open() loads them. The add
 * methods append rows in memory only. save() posts any row still being edited and then applies
 * every table's cached updates in one transaction. all() sets the order in which tables are
 * posted, applied and cancelled.
 */
#include "pointsrules.h"

#include "pointsgoods.h"

#include "core/database.h"
#include "core/money.h"
#include "core/transaction.h"

#include <QDateTime>
#include <QSqlQuery>

namespace pk {

namespace {

// Times of day are kept on the day 1899-12-30, as the tills read them.
const QDate TimeOfDayBase(1899, 12, 30);

// One whole point (Money::Scale units) is the value that new category and goods rows start with.
QVariant onePoint()
{
    return QVariant::fromValue(Money::fromUnits(Money::Scale));
}

} // namespace

PointsRules::PointsRules(Database &db)
    : m_db(db)
    , m_parameters(db)
    , m_upgrades(db)
    , m_categories(db)
    , m_goods(db)
    , m_rebates(db)
    , m_multipliers(db)
{
    // These bindings tell each dataset's applyUpdates which table to write back to.
    m_parameters.setUpdateTable(QStringLiteral("P_BuyTotalDiscountRule"));
    m_upgrades.setUpdateTable(QStringLiteral("P_RecordDiscount"));
    m_categories.setUpdateTable(QStringLiteral("P_GoodsType"));
    m_goods.setUpdateTable(QStringLiteral("P_Goods"));
    m_rebates.setUpdateTable(QStringLiteral("P_VIPRecordFL"));
    m_multipliers.setUpdateTable(QStringLiteral("P_VIPRecordDouble"));
}

QList<Dataset *> PointsRules::all()
{
    return {&m_parameters, &m_categories, &m_goods, &m_multipliers, &m_rebates, &m_upgrades};
}

void PointsRules::open()
{
    m_parameters.open(QStringLiteral("SELECT * FROM P_BuyTotalDiscountRule ORDER BY Aut_ID"));
    m_upgrades.open(QStringLiteral("SELECT * FROM P_RecordDiscount ORDER BY Record"));
    m_categories.open(QStringLiteral("SELECT * FROM P_GoodsType ORDER BY TypeID"));
    m_goods.open(QStringLiteral("SELECT * FROM P_Goods ORDER BY G_ID"));
    m_rebates.open(QStringLiteral("SELECT * FROM P_VIPRecordFL ORDER BY Aut_ID"));
    m_multipliers.open(QStringLiteral("SELECT * FROM P_VIPRecordDouble ORDER BY Aut_ID"));
}

PointsRules::Added PointsRules::addCategory(const QString &typeId)
{
    // The dataset is checked for the code before the master table is queried.
    if (m_categories.locate(u"TypeID", typeId))
        return Added::AlreadyListed;
    // The code and name are copied from B_GoodsType; only the points value is set by this class.
    QSqlQuery row = m_db.exec(QStringLiteral("SELECT TypeID, Name FROM B_GoodsType WHERE TypeID = ?"), {typeId});
    if (!row.next())
        return Added::NotFound;
    m_categories.append();
    m_categories.setValue(u"TypeID", row.value(0));
    m_categories.setValue(u"Name", row.value(1));
    m_categories.setValue(u"Record", onePoint());
    m_categories.post();
    return Added::Added;
}

PointsRules::Added PointsRules::addGoods(const QString &goodsId)
{
    if (m_goods.locate(u"G_ID", goodsId))
        return Added::AlreadyListed;
    const std::optional<PointsGoods> item = PointsGoods::find(m_db, goodsId);
    if (!item)
        return Added::NotFound;
    m_goods.append();
    m_goods.setValue(u"G_ID", item->id);
    m_goods.setValue(u"G_Name", item->name);
    m_goods.setValue(u"G_Unit", item->unit);
    m_goods.setValue(u"Record", onePoint());
    m_goods.post();
    return Added::Added;
}

// Unlike the other add methods, this leaves the new row unposted so it stays editable. save() and
// hasPendingChanges look for such rows through isEditing.
void PointsRules::addMultiplier()
{
    m_multipliers.append();
    // The columns week1 to week7 are all set to 1.
    for (int day = 1; day <= 7; ++day)
        m_multipliers.setValue(QStringLiteral("week%1").arg(day), 1);
    m_multipliers.setValue(u"isStop", 0);
    m_multipliers.setValue(u"iDouble", QVariant::fromValue(Money::fromUnits(2 * Money::Scale)));
    // Times of day are kept on the fixed base day, from the first second to the last.
    m_multipliers.setValue(u"BgeinTime", QDateTime(TimeOfDayBase, QTime(0, 0, 0)));
    m_multipliers.setValue(u"EndTime", QDateTime(TimeOfDayBase, QTime(23, 59, 59)));
}

bool PointsRules::hasPendingChanges() const
{
    // The members are listed directly because all() is not const and this method is. A table that
    // is not open counts as having no changes.
    for (const Dataset *table : {&m_parameters, &m_upgrades, &m_categories, &m_goods, &m_rebates, &m_multipliers}) {
        if (table->isOpen() && (table->isEditing() || table->hasCachedUpdates()))
            return true;
    }
    return false;
}

void PointsRules::save()
{
    // Rows still being edited are posted first, outside the transaction, so their values are in
    // the cache that applyUpdates writes.
    for (Dataset *table : all()) {
        if (table->isOpen() && table->isEditing())
            table->post();
    }
    Transaction transaction(m_db);
    for (Dataset *table : all()) {
        if (table->isOpen())
            table->applyUpdates();
    }
    transaction.commit();
}

void PointsRules::cancel()
{
    for (Dataset *table : all()) {
        if (table->isOpen())
            table->cancelUpdates();
    }
}

} // namespace pk
