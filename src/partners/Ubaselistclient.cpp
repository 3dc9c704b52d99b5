/*
 * Sets up the client list over B_Client with each client's type, area and salesman names and its
 * open balance NoPay, computed as C_BeforePay minus C_AlearPay minus C_FactPay. Outer joins keep
 * clients with no type, area or salesman in the list. The three groupings fill the chooser in
 * order: type, area, salesman.
 */
#include "Ubaselistclient.h"

TFBaseListClient::TFBaseListClient(QWidget *parent)
    : PartnerList(PartnerKind::client(), QStringLiteral("vwm_ClientList"), QStringLiteral("TFBaseInfClient"),
                  QStringLiteral("SELECT C.*, T.T_Name, C.C_BeforePay - C.C_AlearPay - C.C_FactPay AS NoPay, A.Name AS A_Name, E.E_Name "
                                 "FROM B_Client C LEFT OUTER JOIN B_ClientType T ON C.TypeID = T.TypeID "
                                 "LEFT OUTER JOIN B_Area A ON C.AreaID = A.AreaID "
                                 "LEFT OUTER JOIN B_Employee E ON E.E_ID = C.E_ID"),
                  {{QStringLiteral("类型"), QStringLiteral("B_ClientType"), QStringLiteral("C.TypeID"), QStringLiteral("T_Name"),
                    QStringLiteral("TypeID")},
                   {QStringLiteral("地区"), QStringLiteral("B_Area"), QStringLiteral("C.AreaID"), QStringLiteral("Name"), QStringLiteral("AreaID")},
                   {QStringLiteral("业务员"), QStringLiteral("B_Employee"), QStringLiteral("C.E_ID"), QStringLiteral("E_Name"),
                    QStringLiteral("E_ID")}},
                  parent)
{
    setWindowTitle(QStringLiteral("客户资料"));
}
