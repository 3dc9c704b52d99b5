/*
 * Sets up the leased-counter dictionary on B_Tank with code, name, commission rate and remark
 * edits. The rate's tooltip asks for a fraction such as 0.09, whereas the discount dictionary
 * takes a percentage.
 */
#include "Ubasededittank.h"

TFBaseDEditTank::TFBaseDEditTank(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("专柜资料"));
    setDictionary(QStringLiteral("B_Tank"), QStringLiteral("TName"), QStringLiteral("专柜名称不能为空！"), QStringLiteral("Tank"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("Tank"));
    panel()->addEdit(QStringLiteral("专柜"), QStringLiteral("TName"));
    auto *rate = panel()->addNumber(QStringLiteral("扣率"), QStringLiteral("TRate"));
    rate->setToolTip(QStringLiteral("例如：0.09"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("Tank"), QStringLiteral("编号")}, {QStringLiteral("TName"), QStringLiteral("专柜")}});
}
