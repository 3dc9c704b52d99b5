/*
 * Looks up a goods item's number, name and unit in B_Goods by its number.
 */
#include "pointsgoods.h"

#include "core/database.h"

#include <QSqlQuery>

namespace pk {

std::optional<PointsGoods> PointsGoods::find(Database &db, const QString &id)
{
    QSqlQuery row = db.exec(QStringLiteral("SELECT G_ID, G_Name, G_Unit FROM B_Goods WHERE G_ID = ?"), {id});
    if (!row.next())
        return std::nullopt;
    return PointsGoods{row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
}

} // namespace pk
