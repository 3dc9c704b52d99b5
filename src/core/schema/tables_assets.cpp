#include "schema.h"

namespace pk::schema {

// The fixed-asset register and the depreciation charged month by month.
void declareAssetTables(Schema &schema)
{
    schema.define(QStringLiteral("F_CapitalZJWay"), 2)
        .identity()
        .code(QStringLiteral("ZJ_ID"), 10)
        .text(QStringLiteral("Name"), 50).required()
        .text(QStringLiteral("Remark"), 100);

    // One card per asset. The card number is the record's code; the asset code is what
    // disposal and the depreciation periods refer to. The depreciation run keeps
    // C_OldWorth, C_PareWorth, C_JTMonthNum, C_WorkNum and is_Cite.
    schema.define(QStringLiteral("F_Capital"), 2)
        .identity()
        .code(QStringLiteral("C_CardID"), 20)
        .code(QStringLiteral("C_ID"), 20)
        .text(QStringLiteral("C_Name"), 50).required()
        .text(QStringLiteral("CapitalID"), 20).references(QStringLiteral("F_CapitalType"), QStringLiteral("CapitalID"))
        .text(QStringLiteral("C_UnitRate"), 50)
        .text(QStringLiteral("VendorID"), 20).references(QStringLiteral("B_Vendor"), QStringLiteral("V_ID"))
        .text(QStringLiteral("AreaID"), 20).references(QStringLiteral("B_Area"), QStringLiteral("AreaID"))
        .text(QStringLiteral("C_Producter"), 100)
        .text(QStringLiteral("AddID"), 10).references(QStringLiteral("F_CapitalAddWay"), QStringLiteral("C_ID"))
        .text(QStringLiteral("U_ID"), 10).references(QStringLiteral("F_CapitalUseState"), QStringLiteral("U_ID"))
        .dateTime(QStringLiteral("C_IDate"))
        .text(QStringLiteral("C_StoreAddress"), 100)
        .text(QStringLiteral("Remark"), 200)
        .text(QStringLiteral("ZJ_ID"), 10).references(QStringLiteral("F_CapitalZJWay"), QStringLiteral("ZJ_ID"))
        .integer(QStringLiteral("ZJWay"))
        .money(QStringLiteral("C_Worth"))
        .money(QStringLiteral("C_OldWorth"))
        .money(QStringLiteral("C_PareWorth"))
        .decimal(QStringLiteral("C_PareWorthRate"))
        .money(QStringLiteral("C_LeaveWorth"))
        .decimal(QStringLiteral("C_LeaveWorthRate"))
        .money(QStringLiteral("C_ComputeOld"))
        .integer(QStringLiteral("C_UserMonth"))
        .integer(QStringLiteral("C_JTMonthNum"))
        .decimal(QStringLiteral("C_MonthOldRate"))
        .money(QStringLiteral("C_MonthOldNum"))
        .decimal(QStringLiteral("C_WorkTotal"))
        .text(QStringLiteral("C_WorkUnit"), 10)
        .decimal(QStringLiteral("C_WorkNum"))
        .text(QStringLiteral("O_ID"), 10).references(QStringLiteral("F_CapitalReduceWay"), QStringLiteral("C_ID"))
        .bit(QStringLiteral("is_Stop"))
        .bit(QStringLiteral("is_Cite"));

    // Every depreciation charge: the asset, the month (YYYYMM), the amount, the workload it
    // was charged for (workload method), and the accumulated depreciation and net value it
    // left. An asset has at most one charge a month; a charged asset keeps its code. Read by
    // asset (its charges so far) and by month (the charges of a month).
    schema.define(QStringLiteral("F_CapitalDepreciation"), 2)
        .identity()
        .integer(QStringLiteral("Period")).required()
        .text(QStringLiteral("C_ID"), 20).required().references(QStringLiteral("F_Capital"), QStringLiteral("C_ID"))
        .money(QStringLiteral("Amount"))
        .decimal(QStringLiteral("WorkNum"))
        .money(QStringLiteral("C_OldWorth"))
        .money(QStringLiteral("C_PareWorth"))
        .uniqueTogether({QStringLiteral("C_ID"), QStringLiteral("Period")})
        .index({QStringLiteral("Period")});
}

} // namespace pk::schema
