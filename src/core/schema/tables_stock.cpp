#include "schema.h"

namespace pk::schema {

// Stock per store and goods item, and the tables of the host's other modules that
// the module reads to decide whether a store, a code or an opening stock may change.
void declareStockTables(Schema &schema)
{
    // One row per store and goods item. The rows are removed together with their store
    // or goods item; any other reference to the store or the goods still refuses the delete.
    schema.define(QStringLiteral("S_InitStoreGoodsSum"))
        .identity()
        .text(QStringLiteral("StoreID"), 10).required()
        .references(QStringLiteral("B_Store"), QStringLiteral("StoreID"), RefAction::Cascade)
        .text(QStringLiteral("G_ID"), 20).required()
        .references(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), RefAction::Cascade)
        .decimal(QStringLiteral("Init_Sum"))
        .money(QStringLiteral("Price"))
        .uniqueTogether({QStringLiteral("StoreID"), QStringLiteral("G_ID")});

    auto stock = schema.define(QStringLiteral("S_StoreGoodsSum"));
    stock.identity()
        .text(QStringLiteral("StoreID"), 10).required()
        .references(QStringLiteral("B_Store"), QStringLiteral("StoreID"), RefAction::Cascade)
        .text(QStringLiteral("G_ID"), 20).required()
        .references(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), RefAction::Cascade)
        .decimal(QStringLiteral("S_Sum"))
        .money(QStringLiteral("Price"));
    for (int i = 1; i <= 5; ++i)
        stock.decimal(QStringLiteral("cal%1sum").arg(i));
    stock.uniqueTogether({QStringLiteral("StoreID"), QStringLiteral("G_ID")});

    // Month-end closes: any row freezes the opening stock.
    schema.define(QStringLiteral("S_EndMonthCurse"))
        .identity()
        .dateTime(QStringLiteral("E_Date")).required()
        .text(QStringLiteral("E_Man"), 20);

    schema.define(QStringLiteral("P_Machine"))
        .identity()
        .code(QStringLiteral("M_ID"), 10)
        .text(QStringLiteral("M_Name"), 30).required()
        .text(QStringLiteral("StoreID"), 10).required().references(QStringLiteral("B_Store"), QStringLiteral("StoreID"))
        .bit(QStringLiteral("is_Cite"))
        .text(QStringLiteral("PosID"), 50)
        .integer(QStringLiteral("O_ID"))
        .integer(QStringLiteral("PAut_ID"))
        .memo(QStringLiteral("Remark"));

    // Other stock receipts and issues, written by the documents module.
    schema.define(QStringLiteral("D_StoreOtherInOut"))
        .identity()
        .code(QStringLiteral("D_ID"), 20)
        .dateTime(QStringLiteral("D_Date"))
        .text(QStringLiteral("BIO_ID"), 10).references(QStringLiteral("B_InOutStoreType"), QStringLiteral("IO_ID"))
        .text(QStringLiteral("StoreID"), 10).references(QStringLiteral("B_Store"), QStringLiteral("StoreID"))
        .text(QStringLiteral("Remark"), 100);

    // Fund journals, written by the cash module; they make an expense item "used".
    for (const char *journal : {"C_FundInComeDetail", "C_FundPayOutDetail"})
        schema.define(QString::fromLatin1(journal))
            .identity()
            .text(QStringLiteral("F_ID"), 20).required()
            .dateTime(QStringLiteral("F_Date"))
            .text(QStringLiteral("FateID"), 20).references(QStringLiteral("B_FateItem"), QStringLiteral("FateID"))
            .money(QStringLiteral("F_Money"))
            .text(QStringLiteral("Remark"), 100);

    // The stock document ledger, written by the documents module: inbound batches and what
    // has been used of them. Its rows keep a used goods code from changing or going.
    schema.define(QStringLiteral("S_BillFlow"), 2)
        .identity()
        .text(QStringLiteral("BillNo"), 20)
        .dateTime(QStringLiteral("BillDate"))
        .text(QStringLiteral("G_ID"), 20).required().references(QStringLiteral("B_Goods"), QStringLiteral("G_ID"))
        .integer(QStringLiteral("C_ID"))
        .integer(QStringLiteral("IOType"))
        .decimal(QStringLiteral("Amount"))
        .decimal(QStringLiteral("OAmount"))
        .dateTime(QStringLiteral("CreateDate"))
        .index({QStringLiteral("G_ID"), QStringLiteral("BillDate")});

    // The scale settings the whole application shares: the code prefix and length of fresh
    // goods numbered for the scales, and where the code and the amount stand in a weighing
    // barcode.
    schema.define(QStringLiteral("B_DZCSet"), 2)
        .identity()
        .text(QStringLiteral("DZC"), 20)
        .text(QStringLiteral("DZCCode"), 20)
        .text(QStringLiteral("Prex"), 4)
        .integer(QStringLiteral("iLen"))
        .integer(QStringLiteral("GBegin"))
        .integer(QStringLiteral("GEnd"))
        .integer(QStringLiteral("JSBegin"))
        .integer(QStringLiteral("JSEnd"));

    // The salesperson commission, one row: on the sales amount (isType, SumPer percent of
    // it) or per unit sold (AmountPer each). The sales side applies it.
    schema.define(QStringLiteral("B_YWTC"), 2)
        .identity()
        .bit(QStringLiteral("isType"))
        .decimal(QStringLiteral("SumPer"))
        .money(QStringLiteral("AmountPer"));
}

} // namespace pk::schema
