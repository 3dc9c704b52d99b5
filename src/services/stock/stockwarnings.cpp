/*
 * Opens each of the three warning lists into the caller's Dataset as one ordered query. The SQL
 * pieces that differ by engine come from the database's dialect: the decimal product and
 * difference, adding days and taking a date.
 */
#include "stockwarnings.h"

#include "core/database.h"
#include "core/dataset.h"

namespace pk {

void StockWarnings::openBelowCost(Dataset &rows) const
{
    // Cost of one such unit, kept to four places: a G_Price of 2.50 and a Rate of 12 give 30.0000,
    // which is listed when the unit's sale price is 28.
    const QString baseCostInUnit = m_db.dialect().decimalProduct(QStringLiteral("G.G_Price"), QStringLiteral("BG.Rate"), 4);
    rows.open(QStringLiteral("SELECT BG.G_ID, G.G_Name, BG.G_Unit, BG.G_UnitRate, BG.G_Price, BG.G_SalePrice, BG.Rate "
                             "FROM B_GoodsCodeBar BG JOIN B_Goods G ON BG.G_ID = G.G_ID "
                             "WHERE %1 > BG.G_SalePrice AND BG.G_SalePrice <> 0 ORDER BY G.G_ID, BG.C_ID")
                  .arg(baseCostInUnit));
}

void StockWarnings::openNegativeStock(Dataset &rows) const
{
    rows.open(QStringLiteral("SELECT BS.S_Name, S.G_ID, G.G_Name, G.G_Unit, G.G_UnitRate, S.S_Sum "
                             "FROM S_StoreGoodsSum S JOIN B_Goods G ON S.G_ID = G.G_ID AND G.Cal_ID <> 2 "
                             "LEFT JOIN B_Store BS ON S.StoreID = BS.StoreID "
                             "WHERE S.S_Sum < 0 ORDER BY G.G_ID, S.StoreID"));
}

void StockWarnings::openExpiring(Dataset &rows, const QDate &today, int daysAhead) const
{
    const SqlDialect &d = m_db.dialect();
    // Expiry is the batch's creation date plus the item's shelf-life days; the same expression is
    // selected, sorted on and compared.
    const QString expiry = d.addDays(QStringLiteral("S.CreateDate"), QStringLiteral("G.UseDateNum"));
    // The bound parameter is the cutoff date, so a daysAhead of 7 takes batches expiring within a
    // week. A null OAmount counts as nothing taken out yet, both in the remaining Amount and in
    // the filter.
    rows.open(QStringLiteral("SELECT S.BillNo, S.BillDate, S.G_ID, G.G_Name, GB.G_Unit, GB.G_UnitRate, %1 AS Amount, S.CreateDate, "
                             "%2 AS DDate, G.UseDateNum FROM S_BillFlow S JOIN B_Goods G ON S.G_ID = G.G_ID "
                             "LEFT JOIN B_GoodsCodeBar GB ON GB.G_ID = S.G_ID AND GB.C_ID = S.C_ID "
                             "WHERE S.IOType = 1 AND G.isBZQ = 1 AND %3 <= ? AND S.Amount > COALESCE(S.OAmount, 0) "
                             "ORDER BY %2, S.G_ID, S.BillNo")
                  .arg(d.decimalDifference(QStringLiteral("S.Amount"), QStringLiteral("COALESCE(S.OAmount, 0)")), expiry, d.dateOf(expiry)),
              {today.addDays(daysAhead)});
}

} // namespace pk
