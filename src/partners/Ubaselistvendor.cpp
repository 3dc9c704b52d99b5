/*
 * Sets up the vendor list over B_Vendor with the amount still owed, NoGath, computed as
 * V_BeforePay minus V_AlreaPay minus V_FactPay, plus the type name as TypeName and the area and
 * salesman names. Outer joins keep vendors that lack any of these. The alias V must match
 * PartnerKind::vendor(), because the list orders by V.V_ID.
 */
#include "Ubaselistvendor.h"

TFBaseListVendor::TFBaseListVendor(QWidget *parent)
    : PartnerList(PartnerKind::vendor(), QStringLiteral("vwm_VendorList"), QStringLiteral("TFBaseInfVender"),
                  QStringLiteral("SELECT V.*, V.V_BeforePay - V.V_AlreaPay - V.V_FactPay AS NoGath, T.V_Name AS TypeName, E.E_Name, A.Name "
                                 "FROM B_Vendor V LEFT OUTER JOIN B_VendorType T ON V.TypeID = T.TypeID "
                                 "LEFT OUTER JOIN B_Area A ON V.AreaID = A.AreaID "
                                 "LEFT OUTER JOIN B_Employee E ON E.E_ID = V.E_ID"),
                  {{QStringLiteral("类型"), QStringLiteral("B_VendorType"), QStringLiteral("V.TypeID"), QStringLiteral("V_Name"),
                    QStringLiteral("TypeID")},
                   {QStringLiteral("地区"), QStringLiteral("B_Area"), QStringLiteral("V.AreaID"), QStringLiteral("Name"), QStringLiteral("AreaID")},
                   {QStringLiteral("业务员"), QStringLiteral("B_Employee"), QStringLiteral("V.E_ID"), QStringLiteral("E_Name"),
                    QStringLiteral("E_ID")}},
                  parent)
{
    setWindowTitle(QStringLiteral("供应商资料"));
}
