/*
 * Holds the two PartnerKind instances as function-local statics, built on the first call and kept
 * until the program ends, so editors and lists can keep references to them. The brace lists follow
 * the struct's member order, so moving a member changes what each string means. The delete guards
 * are the suspend guards plus the FactPay column.
 */
#include "partnerkind.h"

const PartnerKind &PartnerKind::client()
{
    static const PartnerKind kind{
        QStringLiteral("B_Client"),
        QStringLiteral("C"),
        QStringLiteral("C_ID"),
        QStringLiteral("C_Name"),
        QStringLiteral("客户简称"),
        QStringLiteral("C_isStop"),
        {QStringLiteral("C_AlearPay"), QStringLiteral("C_BeforePay")},
        {QStringLiteral("C_AlearPay"), QStringLiteral("C_FactPay"), QStringLiteral("C_BeforePay")},
        QStringLiteral("客户类型不能为空！！！"),
        QStringLiteral("客户还有款没有处理不可以暂停。"),
        QStringLiteral("该客户还有业务金额未处理，所以不能删除！！！"),
    };
    return kind;
}

const PartnerKind &PartnerKind::vendor()
{
    static const PartnerKind kind{
        QStringLiteral("B_Vendor"),
        QStringLiteral("V"),
        QStringLiteral("V_ID"),
        QStringLiteral("V_Name"),
        QStringLiteral("供应商简称"),
        QStringLiteral("V_isStop"),
        {QStringLiteral("V_AlreaPay"), QStringLiteral("V_BeforePay")},
        {QStringLiteral("V_AlreaPay"), QStringLiteral("V_FactPay"), QStringLiteral("V_BeforePay")},
        QStringLiteral("供应商类型不能为空！！！"),
        QStringLiteral("供应商还有款没有处理不可以暂停。"),
        QStringLiteral("该供应商还有业务金额未处理，所以不能删除！！！"),
    };
    return kind;
}
