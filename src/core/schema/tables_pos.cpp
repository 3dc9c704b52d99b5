#include "schema.h"

namespace pk::schema {

namespace {
const int ReceiptNumberSize = 30;
const int CodeSize = 10;
} // namespace

// The POS side: cashiers and shifts set up here, the receipts the tills write, the end-of-day
// vouchers made from them and the shifts' takings. The tills write P_PosMaster, P_PosDetail,
// P_PosMasterGath and P_Money; this module reads them, closes receipts and confirms shifts.
void declarePosTables(Schema &schema)
{
    // Cashiers. RightValue holds the till rights as bits (1 look up receipts ... 8192 round
    // off small change); a store manager holds them all. ZDDiscount is the lowest discount
    // rate the cashier may give (0.8 is 20 % off, 0 no limit).
    schema.define(QStringLiteral("P_Operator"), 2)
        .identity(QStringLiteral("O_ID"))
        .text(QStringLiteral("ID"), CodeSize).unique()
        .text(QStringLiteral("O_Name"), 20).required()
        .bit(QStringLiteral("is_Master"))
        .bit(QStringLiteral("is_Stop"))
        .bit(QStringLiteral("isClass"))
        .integer(QStringLiteral("RightValue"))
        .decimal(QStringLiteral("ZDDiscount"));

    // Shifts of the day, with their times of day as "HH:mm".
    schema.define(QStringLiteral("P_ClassTimes"), 2)
        .identity()
        .text(QStringLiteral("C_Name"), 20).required()
        .text(QStringLiteral("BeginDate"), 5)
        .text(QStringLiteral("EndDate"), 5);

    // A cashier's shift at a till: the float at the start, the amount handed over at the end,
    // and, once the back office has confirmed it, the difference booked to an account.
    schema.define(QStringLiteral("P_Money"), 2)
        .identity()
        .text(QStringLiteral("PMID"), 30)
        .text(QStringLiteral("EPMID"), 30)
        .text(QStringLiteral("BO_ID"), CodeSize)
        .text(QStringLiteral("BClass"), CodeSize)
        .text(QStringLiteral("MachineID"), CodeSize).references(QStringLiteral("P_Machine"), QStringLiteral("M_ID"))
        .dateTime(QStringLiteral("BDTime"))
        .money(QStringLiteral("MoneySum"))
        .dateTime(QStringLiteral("EDTime"))
        .money(QStringLiteral("EMoneySum"))
        .money(QStringLiteral("SaleTotal"))
        .money(QStringLiteral("TickTotal"))
        .money(QStringLiteral("CTotal"))
        .text(QStringLiteral("B_ID"), CodeSize).references(QStringLiteral("B_Bank"), QStringLiteral("B_ID"))
        .bit(QStringLiteral("is_Check"))
        .bit(QStringLiteral("is_Cite"))
        .bit(QStringLiteral("is_Check1"))
        .bit(QStringLiteral("is_Check2"))
        .text(QStringLiteral("Remark"), 100)
        .index({QStringLiteral("BDTime")});

    // One row per run of the end of day: the receipts a run closes carry its number, so that
    // the run posts exactly the receipts it claimed, even while the tills add new ones.
    schema.define(QStringLiteral("P_PosEndDayRun"), 2)
        .identity()
        .dateTime(QStringLiteral("RunTime")).required()
        .text(QStringLiteral("Operator"), 20);

    // Receipts. W_ID is the payment way ("CZID" for a member's stored value, which is taken
    // as the way "S99998"); Discount the whole-receipt rate (1 none); is_Check set once an
    // end of day has closed the receipt, with the run that did it in EndDayRun.
    schema.define(QStringLiteral("P_PosMaster"), 2)
        .code(QStringLiteral("P_ID"), ReceiptNumberSize)
        .dateTime(QStringLiteral("P_Date")).required()
        .text(QStringLiteral("MachineID"), CodeSize).references(QStringLiteral("P_Machine"), QStringLiteral("M_ID"))
        .integer(QStringLiteral("O_ID")).references(QStringLiteral("P_Operator"), QStringLiteral("O_ID"))
        .defaultsTo(QVariant())
        .integer(QStringLiteral("ClassID"))
        .text(QStringLiteral("W_ID"), CodeSize)
        .money(QStringLiteral("Total"))
        .money(QStringLiteral("GathTotal"))
        .money(QStringLiteral("ReturnTotal"))
        .decimal(QStringLiteral("Discount")).defaultsTo(1)
        .bit(QStringLiteral("is_Check"))
        .integer(QStringLiteral("EndDayRun")).references(QStringLiteral("P_PosEndDayRun"), QStringLiteral("Aut_ID"))
        .defaultsTo(QVariant())
        // The open receipts of a day; the receipts of a shift.
        .index({QStringLiteral("is_Check"), QStringLiteral("P_Date")})
        .index({QStringLiteral("ClassID")});

    // Receipt lines: Total is the line amount; disCount the line's own discount rate (1 none);
    // bZJ keeps the receipt's discount off the line.
    schema.define(QStringLiteral("P_PosDetail"), 2)
        .text(QStringLiteral("P_ID"), ReceiptNumberSize).required()
        .references(QStringLiteral("P_PosMaster"), QStringLiteral("P_ID"), RefAction::Cascade)
        .text(QStringLiteral("G_ID"), 20).required().references(QStringLiteral("B_Goods"), QStringLiteral("G_ID"))
        .integer(QStringLiteral("C_ID")).references(QStringLiteral("B_GoodsCodeBar"), QStringLiteral("C_ID"))
        .defaultsTo(QVariant())
        .money(QStringLiteral("Price"))
        .money(QStringLiteral("P_Price"))
        .decimal(QStringLiteral("P_Amount"))
        .integer(QStringLiteral("PriceType"))
        .decimal(QStringLiteral("disCount")).defaultsTo(1)
        .money(QStringLiteral("Total"))
        .bit(QStringLiteral("bZJ"));

    // The parts of a receipt paid in several ways; WName "购物券" for shopping vouchers.
    schema.define(QStringLiteral("P_PosMasterGath"), 2)
        .text(QStringLiteral("P_ID"), ReceiptNumberSize).required()
        .references(QStringLiteral("P_PosMaster"), QStringLiteral("P_ID"), RefAction::Cascade)
        .text(QStringLiteral("W_ID"), CodeSize)
        .text(QStringLiteral("WName"), 30)
        .text(QStringLiteral("RMemo"), 30)
        .money(QStringLiteral("Money"))
        .integer(QStringLiteral("ClassID"))
        .index({QStringLiteral("ClassID")});

    // End-of-day vouchers, one per day, store and payment way; P_ID is the day as "YYMMDD",
    // the way and the store, joined.
    schema.define(QStringLiteral("P_PosEndDayMaster"), 2)
        .code(QStringLiteral("P_ID"), ReceiptNumberSize)
        .dateTime(QStringLiteral("P_Date")).required()
        .text(QStringLiteral("W_ID"), CodeSize).required().references(QStringLiteral("B_KuanWay"), QStringLiteral("W_ID"))
        .text(QStringLiteral("StoreID"), CodeSize).required().references(QStringLiteral("B_Store"), QStringLiteral("StoreID"))
        .text(QStringLiteral("B_ID"), CodeSize).required().references(QStringLiteral("B_Bank"), QStringLiteral("B_ID"))
        .text(QStringLiteral("GathType"), 30);

    // Their goods lines, summed per goods, unit and discount rate.
    schema.define(QStringLiteral("P_PosEndDayDetail"), 2)
        .text(QStringLiteral("P_ID"), ReceiptNumberSize).required()
        .references(QStringLiteral("P_PosEndDayMaster"), QStringLiteral("P_ID"), RefAction::Cascade)
        .text(QStringLiteral("G_ID"), 20).required().references(QStringLiteral("B_Goods"), QStringLiteral("G_ID"))
        .integer(QStringLiteral("C_ID")).references(QStringLiteral("B_GoodsCodeBar"), QStringLiteral("C_ID"))
        .defaultsTo(QVariant())
        .money(QStringLiteral("Price"))
        .money(QStringLiteral("P_Price"))
        .decimal(QStringLiteral("P_Amount"))
        .decimal(QStringLiteral("disCount"))
        .money(QStringLiteral("Total"));
}

} // namespace pk::schema
