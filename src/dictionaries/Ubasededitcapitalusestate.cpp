/*
 * Sets up the fixed-asset use-category dictionary on F_CapitalUseState, whose code column is U_ID
 * rather than C_ID, with Name as the name column.
 */
#include "Ubasededitcapitalusestate.h"

TFBaseDEditCapitalUseState::TFBaseDEditCapitalUseState(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("资产使用类别"));
    setDictionary(QStringLiteral("F_CapitalUseState"), QStringLiteral("Name"), QStringLiteral("使用状态不能为空！"), QStringLiteral("U_ID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("U_ID"));
    panel()->addEdit(QStringLiteral("使用类别"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    // Only the name column gets a number in the grid.
    setGridColumns({{QStringLiteral("U_ID"), QStringLiteral("编号")}, {QStringLiteral("Name"), QStringLiteral("使用类别"), 127}});
}
