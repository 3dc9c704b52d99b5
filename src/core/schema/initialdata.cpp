#include "schema.h"

#include "../database.h"

namespace pk::schema {

namespace {

void insertRows(Database &db, const QString &sql, const QList<QVariantList> &rows)
{
    QSqlQuery insert = db.prepare(sql);
    for (const QVariantList &row : rows)
        db.run(insert, row);
}

void seedVersion1(Database &db)
{
    insertRows(db, QStringLiteral("INSERT INTO B_DitClass (C_ID, C_Name) VALUES (?, ?)"),
               {{"001", QStringLiteral("单位")}, {"002", QStringLiteral("职务")},
                {"003", QStringLiteral("文化程度")}, {"004", QStringLiteral("技术等级")}});

    QList<QVariantList> units;
    const QStringList unitNames{QStringLiteral("个"), QStringLiteral("件"), QStringLiteral("箱"), QStringLiteral("包"),
                                QStringLiteral("瓶"), QStringLiteral("袋"), QStringLiteral("盒"), QStringLiteral("条"),
                                QStringLiteral("支"), QStringLiteral("套"), QStringLiteral("千克"), QStringLiteral("斤")};
    for (int i = 0; i < unitNames.size(); ++i)
        units.append({QStringLiteral("单位"), QString::number(i + 1).rightJustified(3, u'0'), unitNames.at(i)});
    insertRows(db, QStringLiteral("INSERT INTO B_Unit (Class, U_ID, U_Name) VALUES (?, ?, ?)"), units);

    insertRows(db, QStringLiteral("INSERT INTO B_Greenness (GG_ID, Name) VALUES (?, ?)"),
               {{0, QStringLiteral("一般货品")}, {1, QStringLiteral("生鲜货品")}});
    insertRows(db, QStringLiteral("INSERT INTO B_CalcWay (Cal_ID, Name) VALUES (?, ?)"),
               {{0, QStringLiteral("移动加权平均")}, {1, QStringLiteral("先进先出")}, {2, QStringLiteral("个别计价")}});
    insertRows(db, QStringLiteral("INSERT INTO B_ClientPriceType (PriceType, Name) VALUES (?, ?)"),
               {{0, QStringLiteral("零售价")}, {1, QStringLiteral("一级价")}, {2, QStringLiteral("二级价")},
                {3, QStringLiteral("三级价")}, {4, QStringLiteral("四级价")}, {5, QStringLiteral("批发价")},
                {6, QStringLiteral("会员价")}, {7, QStringLiteral("最近进价")}, {8, QStringLiteral("成本价")}});

    // In-store barcodes start with "20" (a prefix reserved for internal numbering) and carry a check digit.
    insertRows(db, QStringLiteral("INSERT INTO Dit_BillID (TableName, lastID, Prex, iLen) VALUES (?, ?, ?, ?)"),
               {{QStringLiteral("AutoCodeBar"), 1, QStringLiteral("20"), 13}, {QStringLiteral("D_SXM"), 0, QString(), 0}});

    // The cash account and the payment ways the tills rely on; "S99998" receives the
    // takings paid from members' stored value.
    insertRows(db, QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name) VALUES (?, ?)"), {{"001", QStringLiteral("现金")}});
    insertRows(db, QStringLiteral("INSERT INTO B_KuanWay (W_ID, W_Name, B_ID, WRate, is_Sys) VALUES (?, ?, ?, ?, ?)"),
               {{"001", QStringLiteral("现金"), "001", 1, 1}, {"S99998", QStringLiteral("储值卡"), "001", 1, 1}});
}

} // namespace

void declareInitialData(Schema &schema)
{
    schema.addStep(1, seedVersion1);
}

} // namespace pk::schema
