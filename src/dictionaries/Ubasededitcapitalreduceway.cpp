/*
 * Sets up the fixed-asset disposal dictionary on F_CapitalReduceWay, with Name and C_ID. It
 * mirrors the acquisition form except for the numbers given to the grid entries.
 */
#include "Ubasededitcapitalreduceway.h"

TFBaseDEditCapitalReduceWay::TFBaseDEditCapitalReduceWay(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("资产减少方式"));
    setDictionary(QStringLiteral("F_CapitalReduceWay"), QStringLiteral("Name"), QStringLiteral("减少方式不能为空！"), QStringLiteral("C_ID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("C_ID"));
    panel()->addEdit(QStringLiteral("减少方式"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("C_ID"), QStringLiteral("编号")}, {QStringLiteral("Name"), QStringLiteral("减少方式"), 137}});
}
