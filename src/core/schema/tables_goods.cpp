/*
 * Declares the trading-partner, goods and purchase tables, together with the small integer lookups
 * used by the goods record. Each of these tables points at codes declared in other functions, such
 * as client and vendor types, areas, employees, goods categories and stores, using columns of the
 * same width as the code they refer to. The goods child tables (extra barcodes, assemblies) and
 * the purchase lines point at their owner with RefAction::Cascade. Their other references use the
 * default action. Loops add the long runs of price, memo and calculation columns in a fixed order.
 */
#include "schema.h"

namespace pk::schema {

// Trading partners, goods, barcodes and assemblies, with the small lookups the goods record uses.
void declareGoodsTables(Schema &schema)
{
    // B_Goods.Cal_ID and B_Goods.GG_ID hold these integer keys, but without a declared reference
    // to this table or to B_Greenness.
    schema.define(QStringLiteral("B_CalcWay"))
        .identity()
        .integer(QStringLiteral("Cal_ID")).required().unique()
        .text(QStringLiteral("Name"), 20).required();

    schema.define(QStringLiteral("B_Greenness"))
        .identity()
        .integer(QStringLiteral("GG_ID")).required().unique()
        .text(QStringLiteral("Name"), 20).required();

    // A client must have a type, because TypeID is required and points at B_ClientType with
    // CodeSize's width of 10. The area and the employee are optional references. D_Num defaults to
    // 1. An integer PriceType matches the key of B_ClientPriceType, but no reference is declared.
    schema.define(QStringLiteral("B_Client"))
        .identity()
        .code(QStringLiteral("C_ID"), 20)
        .text(QStringLiteral("C_Name"), 40).required()
        .text(QStringLiteral("C_FullName"), 100)
        .text(QStringLiteral("CVJP"), 40)
        .text(QStringLiteral("TypeID"), 10).required().references(QStringLiteral("B_ClientType"), QStringLiteral("TypeID"))
        .text(QStringLiteral("AreaID"), 20).references(QStringLiteral("B_Area"), QStringLiteral("AreaID"))
        .text(QStringLiteral("E_ID"), 10).references(QStringLiteral("B_Employee"), QStringLiteral("E_ID"))
        .text(QStringLiteral("C_Relator"), 20)
        .text(QStringLiteral("C_Mobile"), 20)
        .text(QStringLiteral("C_Tel1"), 30)
        .text(QStringLiteral("C_Tel2"), 30)
        .text(QStringLiteral("C_Fax"), 30)
        .text(QStringLiteral("C_IDCard"), 20)
        .text(QStringLiteral("C_EMail"), 50)
        .text(QStringLiteral("C_HttpAddr"), 100)
        .text(QStringLiteral("C_PostCode"), 10)
        .text(QStringLiteral("C_Addr"), 100)
        .text(QStringLiteral("C_Bank1"), 50)
        .text(QStringLiteral("C_Account1"), 30)
        .text(QStringLiteral("C_Bank2"), 50)
        .text(QStringLiteral("C_Account2"), 30)
        .text(QStringLiteral("C_TaxNum"), 30)
        .money(QStringLiteral("C_Creid"))
        .money(QStringLiteral("C_AlearPay"))
        .money(QStringLiteral("C_BeforePay"))
        .money(QStringLiteral("C_FactPay"))
        .integer(QStringLiteral("PriceType"))
        .decimal(QStringLiteral("D_Num")).defaultsTo(1)
        .memo(QStringLiteral("C_Remark"))
        .bit(QStringLiteral("C_isStop"))
        .bit(QStringLiteral("isAutoCredence"))
        .index({QStringLiteral("C_Name")});

    // A vendor has the same contact and bank layout as a client, but it has no credit limit, no
    // PriceType and no D_Num. It adds an isUser flag, and its type is required to be in
    // B_VendorType.
    schema.define(QStringLiteral("B_Vendor"))
        .identity()
        .code(QStringLiteral("V_ID"), 20)
        .text(QStringLiteral("V_Name"), 40).required()
        .text(QStringLiteral("V_FullName"), 100)
        .text(QStringLiteral("CVJP"), 40)
        .text(QStringLiteral("TypeID"), 10).required().references(QStringLiteral("B_VendorType"), QStringLiteral("TypeID"))
        .text(QStringLiteral("AreaID"), 20).references(QStringLiteral("B_Area"), QStringLiteral("AreaID"))
        .text(QStringLiteral("E_ID"), 10).references(QStringLiteral("B_Employee"), QStringLiteral("E_ID"))
        .text(QStringLiteral("V_Relator"), 20)
        .text(QStringLiteral("V_Mobile"), 20)
        .text(QStringLiteral("V_Tel1"), 30)
        .text(QStringLiteral("V_Tel2"), 30)
        .text(QStringLiteral("V_Fax"), 30)
        .text(QStringLiteral("V_CIDCard"), 20)
        .text(QStringLiteral("V_Email"), 50)
        .text(QStringLiteral("V_HttpAddr"), 100)
        .text(QStringLiteral("V_PostCode"), 10)
        .text(QStringLiteral("V_Addr"), 100)
        .text(QStringLiteral("V_Bank1"), 50)
        .text(QStringLiteral("V_BankAccount1"), 30)
        .text(QStringLiteral("V_Bank2"), 50)
        .text(QStringLiteral("V_BankAccount2"), 30)
        .text(QStringLiteral("V_TaxNum"), 30)
        .money(QStringLiteral("V_AlreaPay"))
        .money(QStringLiteral("V_BeforePay"))
        .money(QStringLiteral("V_FactPay"))
        .memo(QStringLiteral("Remark"))
        .bit(QStringLiteral("V_isStop"))
        .bit(QStringLiteral("isAutoCredence"))
        .bit(QStringLiteral("isUser"))
        .index({QStringLiteral("V_Name")});

    auto goods = schema.define(QStringLiteral("B_Goods"));
    // A goods item needs a name, a unit, a category and G_Price. New rows get the defaults "正常"
    // for GStatus and "购销" for GType. TypeID points at B_GoodsType with the tree code width of 20.
    // Its barcode and name each get their own index.
    goods.identity()
        .code(QStringLiteral("G_ID"), 20)
        .text(QStringLiteral("G_Name"), 40).required()
        .text(QStringLiteral("G_FullName"), 80)
        .text(QStringLiteral("G_PinYin"), 20)
        .text(QStringLiteral("G_BarCode"), 30)
        .text(QStringLiteral("G_Unit"), 4).required()
        .text(QStringLiteral("G_UnitRate"), 20)
        .text(QStringLiteral("G_PArea"), 30)
        .text(QStringLiteral("G_Manufacturer"), 100)
        .text(QStringLiteral("TypeID"), 20).required().references(QStringLiteral("B_GoodsType"), QStringLiteral("TypeID"))
        .text(QStringLiteral("V_ID"), 20).references(QStringLiteral("B_Vendor"), QStringLiteral("V_ID"))
        .text(QStringLiteral("S_ID"), 20).references(QStringLiteral("B_Standy"), QStringLiteral("S_ID"))
        .text(QStringLiteral("Tank"), 10).references(QStringLiteral("B_Tank"), QStringLiteral("Tank"))
        .integer(QStringLiteral("Cal_ID"))
        .integer(QStringLiteral("GG_ID"))
        .text(QStringLiteral("PriceType"), 10)
        .money(QStringLiteral("G_Price")).required()
        .money(QStringLiteral("G_SalePrice"))
        .money(QStringLiteral("V_Price"))
        .money(QStringLiteral("G_TradePrice"))
        .money(QStringLiteral("G_Price1"))
        .money(QStringLiteral("G_Price2"))
        .money(QStringLiteral("G_Price3"))
        .money(QStringLiteral("G_Price4"))
        .money(QStringLiteral("G_ReferPrice"))
        .money(QStringLiteral("G_ReferMaxPrice"))
        .money(QStringLiteral("G_LastPrice"))
        .money(QStringLiteral("G_LastSalePrice"))
        .money(QStringLiteral("TimePrice"))
        .money(QStringLiteral("SpecialPrice"))
        .dateTime(QStringLiteral("BeginDate"))
        .dateTime(QStringLiteral("EndDate"))
        .bit(QStringLiteral("is_Check"))
        .bit(QStringLiteral("is_Check1"))
        .bit(QStringLiteral("is_Check2"))
        .bit(QStringLiteral("Is_SpecialPrice"))
        .decimal(QStringLiteral("LiRunRate"))
        .decimal(QStringLiteral("LYRate"))
        .money(QStringLiteral("TCJE"))
        .bit(QStringLiteral("Is_Pool"))
        .text(QStringLiteral("GStatus"), 10).defaultsTo(QStringLiteral("正常"))
        .text(QStringLiteral("GType"), 10).defaultsTo(QStringLiteral("购销"))
        .bit(QStringLiteral("isStop"))
        .bit(QStringLiteral("isCombine"))
        .bit(QStringLiteral("isBZQ"))
        .integer(QStringLiteral("UseDateNum"))
        .bit(QStringLiteral("isZJ"))
        .bit(QStringLiteral("isUser"))
        .bit(QStringLiteral("isSelf"))
        .integer(QStringLiteral("G_MaxStoreNum"))
        .integer(QStringLiteral("G_MinStoreNum"))
        .decimal(QStringLiteral("RateNum"))
        .text(QStringLiteral("imgPath1"), 100)
        .text(QStringLiteral("imgPath2"), 100)
        .bit(QStringLiteral("imgStrect1"))
        .bit(QStringLiteral("imgStrect2"))
        .index({QStringLiteral("G_BarCode")})
        .index({QStringLiteral("G_Name")});

    // Extra barcodes and packing units; rows live and die with their goods item.
    auto codeBar = schema.define(QStringLiteral("B_GoodsCodeBar"));
    // The identity column is given its own name, C_ID, here. Because of Cascade, these rows follow
    // their goods item. Rate defaults to 1, and the check rejects a zero rate.
    codeBar.identity(QStringLiteral("C_ID"))
        .text(QStringLiteral("G_ID"), 20).required()
        .references(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), RefAction::Cascade)
        .text(QStringLiteral("G_BarCode"), 30)
        .text(QStringLiteral("G_Unit"), 4)
        .text(QStringLiteral("G_UnitRate"), 20)
        .decimal(QStringLiteral("Rate")).defaultsTo(1)
        .check(QStringLiteral("Rate <> 0"));
    // The fifteen price columns are added in the order listed. V_Price1 and V_Price2 exist only
    // here and not in B_Goods, while B_Goods has TimePrice, which this table lacks. The names are
    // plain ASCII, so fromLatin1 turns them into QStrings.
    for (const char *price : {"G_Price", "G_ReferPrice", "G_SalePrice", "G_ReferMaxPrice", "G_LastSalePrice", "G_LastPrice",
                              "G_TradePrice", "G_Price1", "G_Price2", "G_Price3", "G_Price4", "V_Price", "V_Price1",
                              "V_Price2", "SpecialPrice"})
        codeBar.money(QString::fromLatin1(price));
    codeBar.bit(QStringLiteral("Is_SpecialPrice"))
        .bit(QStringLiteral("isBase"))
        .index({QStringLiteral("G_BarCode")});

    // Both columns point at B_Goods. Only the assembly's own G_ID has RefAction::Cascade. The
    // component's C_G_ID uses the default action. C_Num, the number of components, defaults to 1.
    schema.define(QStringLiteral("B_GoodsCombine"))
        .identity()
        .text(QStringLiteral("G_ID"), 20).required()
        .references(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), RefAction::Cascade)
        .text(QStringLiteral("C_G_ID"), 20).required().references(QStringLiteral("B_Goods"), QStringLiteral("G_ID"))
        .decimal(QStringLiteral("C_Num")).defaultsTo(1)
        .text(QStringLiteral("Remark"), 50);

    // Every change of a goods item's price, by whom and when. A recalculation writes a row for
    // each of up to all the goods at once, so the rows carry neither a foreign key to check
    // nor an index to keep up each time (a look-up reads the table through); deleting a goods
    // item deletes its history (GoodsBook::remove).
    schema.define(QStringLiteral("B_GoodsPriceHistory"), 2)
        .identity()
        .text(QStringLiteral("G_ID"), 20).required()
        .text(QStringLiteral("PriceField"), 20).required()
        .money(QStringLiteral("OldPrice"))
        .money(QStringLiteral("NewPrice"))
        .integer(QStringLiteral("User_ID"))
        .text(QStringLiteral("Operator"), 20)
        .text(QStringLiteral("FormClass"), 40)
        .dateTime(QStringLiteral("ChangedAt")).required();

    // Purchase documents, written by the documents module; this module reads their prices
    // per vendor, and their lines keep a used goods code from changing or going.
    schema.define(QStringLiteral("D_StockIn"), 2)
        .identity()
        .code(QStringLiteral("I_ID"), 20)
        .dateTime(QStringLiteral("I_Date"))
        .text(QStringLiteral("V_ID"), 20).references(QStringLiteral("B_Vendor"), QStringLiteral("V_ID"))
        .text(QStringLiteral("StoreID"), 10).references(QStringLiteral("B_Store"), QStringLiteral("StoreID"))
        .text(QStringLiteral("Remark"), 100)
        .index({QStringLiteral("I_Date")});
    // Each line follows its document through the cascading I_ID reference. Its G_ID points at
    // B_Goods with the default action, as the comment above describes for used goods codes.
    auto purchaseLines = schema.define(QStringLiteral("D_StockInDetail"), 2);
    purchaseLines.identity()
        .text(QStringLiteral("I_ID"), 20).required()
        .references(QStringLiteral("D_StockIn"), QStringLiteral("I_ID"), RefAction::Cascade)
        .text(QStringLiteral("G_ID"), 20).required().references(QStringLiteral("B_Goods"), QStringLiteral("G_ID"))
        .integer(QStringLiteral("C_ID"))
        .money(QStringLiteral("I_Price"))
        .decimal(QStringLiteral("I_Amount"))
        .money(QStringLiteral("Total"))
        .dateTime(QStringLiteral("CreateDate"))
        .bit(QStringLiteral("isPresent"))
        .text(QStringLiteral("Remark"), 100);
    // Five text columns, UserMem1 to UserMem5, each of width 50, are added here. Then the next
    // loop adds five decimals, cal1 to cal5, so they come after all five UserMem columns.
    for (int i = 1; i <= 5; ++i)
        purchaseLines.text(QStringLiteral("UserMem%1").arg(i), 50);
    for (int i = 1; i <= 5; ++i)
        purchaseLines.decimal(QStringLiteral("cal%1").arg(i));
}

} // namespace pk::schema
