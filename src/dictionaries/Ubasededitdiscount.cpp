#include "Ubasededitdiscount.h"

TFBaseDEditDiscount::TFBaseDEditDiscount(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("折扣资料"));
    setDictionary(QStringLiteral("B_Discount"), QStringLiteral("D_Name"), QStringLiteral("折扣类别"), QStringLiteral("D_ID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("D_ID"));
    panel()->addEdit(QStringLiteral("折扣类别"), QStringLiteral("D_Name"));
    m_rate = panel()->addNumber(QStringLiteral("折扣率"), QStringLiteral("D_Num"), QStringLiteral("%"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("D_ID"), QStringLiteral("编号")}, {QStringLiteral("D_Name"), QStringLiteral("折扣类别")}, {QStringLiteral("D_Num"), QStringLiteral("折扣率")}});
}

void TFBaseDEditDiscount::pm_SaveClick()
{
    if (refuseIncomplete(QStringLiteral("折扣类别不能为空！"), {{m_rate, QStringLiteral("折扣率不能为空！")}}))
        return;
    TFBaseDEdit::pm_SaveClick();
}
