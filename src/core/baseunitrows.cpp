/*
 * Creates the missing base-unit barcode rows with one INSERT ... SELECT. Each new row copies a
 * fixed column list from its goods item: copiedColumns supplies the names, and addMissing quotes
 * each one through the database.
 */
#include "baseunitrows.h"

#include "database.h"

namespace pk::baseunitrows {

const QStringList &copiedColumns()
{
    static const QStringList columns{
        QStringLiteral("G_BarCode"),    QStringLiteral("G_Unit"),       QStringLiteral("G_UnitRate"),      QStringLiteral("G_Price"),
        QStringLiteral("G_ReferPrice"), QStringLiteral("G_SalePrice"),  QStringLiteral("G_ReferMaxPrice"), QStringLiteral("G_LastSalePrice"),
        QStringLiteral("G_LastPrice"),  QStringLiteral("G_TradePrice"), QStringLiteral("G_Price1"),        QStringLiteral("G_Price2"),
        QStringLiteral("G_Price3"),     QStringLiteral("G_Price4"),     QStringLiteral("V_Price"),         QStringLiteral("SpecialPrice"),
        QStringLiteral("Is_SpecialPrice"),
    };
    return columns;
}

void addMissing(Database &db)
{
    QStringList columns, fromGoods;
    for (const QString &column : copiedColumns()) {
        columns << db.quote(column);
        fromGoods << QStringLiteral("G.") + db.quote(column);
    }
    // Only items that have no isBase = 1 row are selected, so a second run adds nothing. G_ID
    // comes from the item, and isBase and Rate are fixed at 1.
    db.execute(QStringLiteral("INSERT INTO B_GoodsCodeBar (G_ID, isBase, Rate, %1) SELECT G.G_ID, 1, 1, %2 FROM B_Goods G "
                              "WHERE NOT EXISTS (SELECT 1 FROM B_GoodsCodeBar B WHERE B.G_ID = G.G_ID AND B.isBase = 1) ORDER BY G.G_ID")
                   .arg(columns.join(u", "), fromGoods.join(u", ")));
}

} // namespace pk::baseunitrows
