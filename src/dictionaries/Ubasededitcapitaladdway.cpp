/*
 * Sets up the fixed-asset acquisition dictionary on F_CapitalAddWay, with Name as the name column
 * and C_ID as the code column, three edits and a two-column grid.
 */
#include "Ubasededitcapitaladdway.h"

TFBaseDEditCapitalAddWay::TFBaseDEditCapitalAddWay(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("资产增加方式"));
    setDictionary(QStringLiteral("F_CapitalAddWay"), QStringLiteral("Name"), QStringLiteral("增加方式不能为空！"), QStringLiteral("C_ID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("C_ID"));
    panel()->addEdit(QStringLiteral("增加方式"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    // Here both grid entries carry a number, unlike the sibling forms.
    setGridColumns({{QStringLiteral("C_ID"), QStringLiteral("编号"), 56}, {QStringLiteral("Name"), QStringLiteral("增加方式"), 142}});
}
