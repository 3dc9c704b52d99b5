/*
 * Answers what the asset forms ask of the database: whether an asset can be deleted, which assets
 * and reduce ways can be chosen, disposal, and the workload list. Each method runs its own
 * statement on the shared Database and keeps no state.
 */
#include "assetregister.h"

#include "assetdepreciation.h"

#include "core/database.h"
#include "core/dataset.h"

#include <QSqlQuery>

namespace pk {

const QString AssetRegister::DepreciationTaken = QStringLiteral("已经计提折旧的资产不可以删除");

bool AssetRegister::depreciationTaken(int autId) const
{
    return m_db.exists(QStringLiteral("SELECT 1 FROM F_Capital WHERE Aut_ID = ? AND is_Cite = 1"), {autId});
}

// The first two columns of each row become a code and a name, in the query's order; no rows give
// an empty list.
QList<std::pair<QString, QString>> AssetRegister::choices(const QString &sql) const
{
    QList<std::pair<QString, QString>> result;
    QSqlQuery rows = m_db.exec(sql);
    while (rows.next())
        result.append({rows.value(0).toString(), rows.value(1).toString()});
    return result;
}

QList<std::pair<QString, QString>> AssetRegister::assetsInUse() const
{
    return choices(QStringLiteral("SELECT C_ID, C_Name FROM F_Capital WHERE is_Stop = 0 ORDER BY C_ID"));
}

QList<std::pair<QString, QString>> AssetRegister::reduceWays() const
{
    return choices(QStringLiteral("SELECT C_ID, Name FROM F_CapitalReduceWay ORDER BY C_ID"));
}

bool AssetRegister::dispose(const QString &assetCode, const QString &reduceWay)
{
    if (assetCode.isEmpty() || reduceWay.isEmpty())
        return false;
    // With is_Stop = 0 in the condition, disposing of an asset a second time updates no row and
    // answers false.
    return m_db.execute(QStringLiteral("UPDATE F_Capital SET O_ID = ?, is_Stop = 1 WHERE C_ID = ? AND is_Stop = 0"), {reduceWay, assetCode}) == 1;
}

void AssetRegister::openWorkloads(Dataset &assets) const
{
    assets.setUpdateTable(QStringLiteral("F_Capital"));
    assets.open(QStringLiteral("SELECT * FROM F_Capital WHERE ZJ_ID = ? ORDER BY C_ID"), {AssetDepreciation::WorkloadMethod});
}

} // namespace pk
