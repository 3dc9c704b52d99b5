#include "partnerkind.h"

#include "core/database.h"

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

bool PartnerBook::hasOpenAmounts(int autId) const
{
    QStringList open;
    for (const QString &column : m_kind.deleteGuards)
        open << QStringLiteral("%1 <> 0").arg(m_db.quote(column)); // NULL: nothing open
    // The amount tests are grouped so that they apply to this row only.
    return m_db.exists(QStringLiteral("SELECT Aut_ID FROM %1 WHERE Aut_ID = ? AND (%2)").arg(m_db.quote(m_kind.table), open.join(QStringLiteral(" OR "))),
                       {autId});
}
