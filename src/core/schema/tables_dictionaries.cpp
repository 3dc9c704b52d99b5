/*
 * Declares the reference tables: short coded word lists, category trees, employees and ticket
 * batches, all through the schema's chained table builder. Two width constants keep the code
 * columns of flat lists and trees at fixed sizes, so that columns elsewhere that point at them can
 * use the same widths. declareTree gives every category tree the same leading columns and one
 * check rule tying the code's length to its level. It returns the builder, so each caller can
 * chain that tree's own columns after the remark. Tables referred to here, such as B_Bank, B_Store
 * and P_BuyTicket, are declared earlier in declareDictionaryTables than the tables that point at
 * them.
 */
#include "schema.h"

namespace pk::schema {

namespace {

// Width of a flat list's code. Columns in other tables that point at such a code use the same
// width, as B_KuanWay.B_ID does for B_Bank. Columns written with a literal 10, such as
// B_Client.TypeID, keep that width if this constant changes.
const int CodeSize = 10;
// A tree code is built from four-character segments, one per level, so 20 characters allow at most
// five levels. B_Goods.TypeID and B_Client.AreaID point at tree codes with this same width of 20.
const int TreeCodeSize = 20; // five levels of four characters

// Category trees keep their columns in this order: identity, code, name, level,
// remark, then their own. The level must agree with the code's length.
TableBuilder declareTree(Schema &schema, const QString &table, const QString &code, const QString &name,
                         int nameSize, const QString &remark)
{
    auto tree = schema.define(table);
    // The check is built by arg() putting the code column's name in place of %1. The "% 4" in the
    // text has a space after the percent sign, so arg() leaves it alone. For example, a code of 8
    // characters must have LevelNum 2. A code of 6 characters fails because 6 % 4 is 2. An empty
    // code gives level 0, which fails the BETWEEN test. The longest allowed code, 20 characters,
    // is level 5.
    tree.identity()
        .code(code, TreeCodeSize)
        .text(name, nameSize).required()
        .integer(QStringLiteral("LevelNum")).required()
        .text(remark, 100)
        .check(QStringLiteral("length(%1) % 4 = 0 AND LevelNum = length(%1) / 4 AND LevelNum BETWEEN 1 AND 5").arg(code));
    // The caller gets the builder back, so columns it chains on follow the remark column, in the
    // order described above.
    return tree;
}

} // namespace

// The coded word lists, the category trees, employees and the voucher batches.
void declareDictionaryTables(Schema &schema)
{
    schema.define(QStringLiteral("B_Bank"))
        .identity()
        .code(QStringLiteral("B_ID"), CodeSize)
        .text(QStringLiteral("B_Name"), 20).required()
        .text(QStringLiteral("B_Addr"), 30)
        .text(QStringLiteral("Remark"), 50)
        .money(QStringLiteral("MoneySum"));

    schema.define(QStringLiteral("F_CapitalAddWay"))
        .identity()
        .code(QStringLiteral("C_ID"), CodeSize)
        .text(QStringLiteral("Name"), 50).required()
        .text(QStringLiteral("Remark"), 50);

    schema.define(QStringLiteral("F_CapitalReduceWay"))
        .identity()
        .code(QStringLiteral("C_ID"), CodeSize)
        .text(QStringLiteral("Name"), 50).required()
        .text(QStringLiteral("Remark"), 100);

    schema.define(QStringLiteral("F_CapitalUseState"))
        .identity()
        .code(QStringLiteral("U_ID"), CodeSize)
        .text(QStringLiteral("Name"), 50).required()
        .text(QStringLiteral("Remark"), 100);

    schema.define(QStringLiteral("B_ClientType"))
        .identity()
        .code(QStringLiteral("TypeID"), CodeSize)
        .text(QStringLiteral("T_Name"), 30).required()
        .text(QStringLiteral("T_Remark"), 100);

    schema.define(QStringLiteral("B_Discount"))
        .identity()
        .code(QStringLiteral("D_ID"), CodeSize)
        .text(QStringLiteral("D_Name"), 20).required()
        .decimal(QStringLiteral("D_Num"))
        .text(QStringLiteral("Remark"), 50);

    // This is the only flat list here whose name, and not just its code, is declared unique.
    schema.define(QStringLiteral("B_DitClass"))
        .identity()
        .code(QStringLiteral("C_ID"), CodeSize)
        .text(QStringLiteral("C_Name"), 20).required().unique()
        .text(QStringLiteral("Remark"), 100);

    schema.define(QStringLiteral("B_Store"))
        .identity()
        .code(QStringLiteral("StoreID"), CodeSize)
        .text(QStringLiteral("S_Name"), 20).required()
        .text(QStringLiteral("S_Addr"), 30)
        .text(QStringLiteral("Remark"), 50)
        .bit(QStringLiteral("is_Pos"));

    schema.define(QStringLiteral("B_VendorType"))
        .identity()
        .code(QStringLiteral("TypeID"), CodeSize)
        .text(QStringLiteral("V_Name"), 30).required()
        .text(QStringLiteral("Remark"), 100);

    // A department typed on the employee form gets its name as code, hence the width.
    schema.define(QStringLiteral("B_Department"))
        .identity()
        .code(QStringLiteral("DepID"), 30)
        .text(QStringLiteral("DepName"), 30).required()
        .text(QStringLiteral("Remark"), 100);

    // Payment ways point at B_Bank, which is declared earlier in this function. The column width
    // comes from CodeSize, so it matches the bank code's width.
    schema.define(QStringLiteral("B_KuanWay"))
        .identity()
        .code(QStringLiteral("W_ID"), CodeSize)
        .text(QStringLiteral("W_Name"), 30).required()
        .text(QStringLiteral("B_ID"), CodeSize).references(QStringLiteral("B_Bank"), QStringLiteral("B_ID"))
        .decimal(QStringLiteral("WRate"))
        .text(QStringLiteral("Remark"), 100)
        .bit(QStringLiteral("is_Sys"));

    schema.define(QStringLiteral("B_InOutStoreType"))
        .identity()
        .code(QStringLiteral("IO_ID"), CodeSize)
        .text(QStringLiteral("IO_Name"), 30).required()
        .text(QStringLiteral("TypeName"), 5)
        .integer(QStringLiteral("IO"))
        .text(QStringLiteral("Remark"), 50);

    schema.define(QStringLiteral("B_Tank"))
        .identity()
        .code(QStringLiteral("Tank"), CodeSize)
        .text(QStringLiteral("TName"), 30).required()
        .decimal(QStringLiteral("TRate"))
        .text(QStringLiteral("Remark"), 100);

    // The key here is an integer declared required and unique, not a code column.
    // B_Client.PriceType and L_FD.PriceType are plain integers with no declared reference to this
    // table.
    schema.define(QStringLiteral("B_ClientPriceType"))
        .identity()
        .integer(QStringLiteral("PriceType")).required().unique()
        .text(QStringLiteral("Name"), 20).required();

    // Besides its contact columns, this table carries the same credit and payment money columns as
    // B_Client (C_Creid, C_AlearPay, C_BeforePay) and an integer PriceType.
    schema.define(QStringLiteral("L_FD"))
        .identity()
        .code(QStringLiteral("L_ID"), CodeSize)
        .text(QStringLiteral("L_Name"), 30).required()
        .text(QStringLiteral("TType"), 10)
        .text(QStringLiteral("LMan"), 20)
        .text(QStringLiteral("Tel"), 30)
        .text(QStringLiteral("Fax"), 30)
        .text(QStringLiteral("Addr"), 100)
        .integer(QStringLiteral("WlDates"))
        .text(QStringLiteral("WL"), 30)
        .integer(QStringLiteral("PriceType"))
        .bit(QStringLiteral("isStock"))
        .bit(QStringLiteral("isGoods"))
        .bit(QStringLiteral("isCuXiao"))
        .bit(QStringLiteral("isMoveGoods"))
        .bit(QStringLiteral("isVIP"))
        .bit(QStringLiteral("isSaleRep"))
        .bit(QStringLiteral("isStore"))
        .integer(QStringLiteral("updownDate"))
        .money(QStringLiteral("C_Creid"))
        .money(QStringLiteral("C_AlearPay"))
        .money(QStringLiteral("C_BeforePay"));

    // Cash-side word lists kept on one dialog.
    schema.define(QStringLiteral("B_Kuan"))
        .identity()
        .code(QStringLiteral("K_ID"), CodeSize)
        .text(QStringLiteral("K_Name"), 30).required()
        .text(QStringLiteral("Remark"), 50);

    schema.define(QStringLiteral("B_InCome"))
        .identity()
        .code(QStringLiteral("IC_ID"), CodeSize)
        .text(QStringLiteral("TypeName"), 10)
        .text(QStringLiteral("IC_Name"), 30).required()
        .text(QStringLiteral("Remark"), 50);

    // Word lists by class ("单位", "职务", ...). Entries added by the goods and employee
    // forms carry only a class and a name, so the code is optional.
    schema.define(QStringLiteral("B_Unit"))
        .identity()
        .text(QStringLiteral("Class"), 20).required()
        .text(QStringLiteral("U_ID"), CodeSize)
        .text(QStringLiteral("U_Name"), 20).required()
        .uniqueTogether({QStringLiteral("Class"), QStringLiteral("U_ID")});

    // The remark column's name is passed in because its spelling differs between trees: "remark"
    // for B_Area, B_GoodsType and P_VIPType, and "Remark" for the rest. Every tree's name column
    // has width 30, except Fin_CashSubject, which uses 50.
    declareTree(schema, QStringLiteral("B_Area"), QStringLiteral("AreaID"), QStringLiteral("Name"), 30, QStringLiteral("remark"));
    declareTree(schema, QStringLiteral("F_CapitalType"), QStringLiteral("CapitalID"), QStringLiteral("Name"), 30,
                QStringLiteral("Remark"));
    // These two flags are chained onto the builder that declareTree returns, so they come after
    // the remark column.
    declareTree(schema, QStringLiteral("B_FateItem"), QStringLiteral("FateID"), QStringLiteral("Name"), 30, QStringLiteral("Remark"))
        .bit(QStringLiteral("is_In"))
        .bit(QStringLiteral("is_Out"));
    // The tNo column is unique across the whole table, so two categories cannot share one,
    // whatever their levels.
    declareTree(schema, QStringLiteral("B_GoodsType"), QStringLiteral("TypeID"), QStringLiteral("Name"), 30, QStringLiteral("remark"))
        .text(QStringLiteral("tNo"), CodeSize).unique()
        .integer(QStringLiteral("LastID"))
        .integer(QStringLiteral("iLen"));
    // The StoreID column points at B_Store and uses CodeSize, the same width as the store code it
    // refers to.
    declareTree(schema, QStringLiteral("B_Standy"), QStringLiteral("S_ID"), QStringLiteral("Name"), 30, QStringLiteral("Remark"))
        .text(QStringLiteral("StoreID"), CodeSize).references(QStringLiteral("B_Store"), QStringLiteral("StoreID"));
    declareTree(schema, QStringLiteral("Fin_CashSubject"), QStringLiteral("CSID"), QStringLiteral("CS_Name"), 50,
                QStringLiteral("Remark"))
        .text(QStringLiteral("S_ID"), 20)
        .text(QStringLiteral("CR"), 10);
    declareTree(schema, QStringLiteral("P_VIPType"), QStringLiteral("VTID"), QStringLiteral("Name"), 30, QStringLiteral("remark"));

    // E_ID uses CodeSize, and B_Client.E_ID and B_Vendor.E_ID point at it with the same width of
    // 10. E_Department is plain text of width 30, the same as B_Department's code, but it has no
    // declared reference to that table.
    schema.define(QStringLiteral("B_Employee"))
        .identity()
        .code(QStringLiteral("E_ID"), CodeSize)
        .text(QStringLiteral("E_Name"), 20).required()
        .text(QStringLiteral("E_OtherName"), 20)
        .text(QStringLiteral("E_Sex"), 2)
        .text(QStringLiteral("E_Department"), 30)
        .dateTime(QStringLiteral("E_Birthday"))
        .text(QStringLiteral("E_CardID"), 20)
        .text(QStringLiteral("E_Title"), 20)
        .text(QStringLiteral("E_Mobil"), 20)
        .text(QStringLiteral("E_Tel"), 30)
        .text(QStringLiteral("E_Adrr"), 100)
        .text(QStringLiteral("E_PostCode"), 10)
        .text(QStringLiteral("E_Major"), 20)
        .text(QStringLiteral("E_Level"), 20)
        .dateTime(QStringLiteral("E_InDate"))
        .money(QStringLiteral("E_Wage"))
        .bit(QStringLiteral("isStop"))
        .bit(QStringLiteral("isYW"))
        .blob(QStringLiteral("E_Photo"));

    // BT_ID has width 20 because P_BuyTicketDetail.BT_ID points at it with the same width.
    schema.define(QStringLiteral("P_BuyTicket"))
        .identity()
        .code(QStringLiteral("BT_ID"), 20)
        .dateTime(QStringLiteral("BT_Date"))
        .text(QStringLiteral("Opearator"), 30)
        .money(QStringLiteral("Total"))
        .money(QStringLiteral("PerMoney"))
        .decimal(QStringLiteral("Amount"))
        .dateTime(QStringLiteral("BeginDate"))
        .dateTime(QStringLiteral("EndDate"))
        .text(QStringLiteral("Remark"), 100)
        .bit(QStringLiteral("Is_ShenHe"))
        .bit(QStringLiteral("Is_Finish"))
        .bit(QStringLiteral("Is_Check"))
        .bit(QStringLiteral("Is_Check1"))
        .bit(QStringLiteral("Is_Check2"))
        .bit(QStringLiteral("Is_Check3"))
        .bit(QStringLiteral("Is_Stop"))
        .bit(QStringLiteral("Is_Cite"))
        .text(QStringLiteral("ShMan"), 20);

    // Each line belongs to one batch through BT_ID. That reference uses the default action rather
    // than RefAction::Cascade, unlike the goods child tables. TNo is declared unique over the
    // whole table, not only within one batch.
    schema.define(QStringLiteral("P_BuyTicketDetail"))
        .identity()
        .text(QStringLiteral("BT_ID"), 20).required().references(QStringLiteral("P_BuyTicket"), QStringLiteral("BT_ID"))
        .text(QStringLiteral("TNo"), 30).required().unique()
        .money(QStringLiteral("TMoney"))
        .dateTime(QStringLiteral("ETime"))
        .bit(QStringLiteral("isUse"))
        .bit(QStringLiteral("isStop"))
        .text(QStringLiteral("Remark"), 100);
}

} // namespace pk::schema
