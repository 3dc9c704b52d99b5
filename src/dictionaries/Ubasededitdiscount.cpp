/*
 * Sets up the discount-class dictionary on B_Discount with code, class-name, rate and remark
 * edits. Both the class name and the rate are refused when empty, each with its own message. The
 * grid shows code, class and rate at default widths.
 */
#include "Ubasededitdiscount.h"

TFBaseDEditDiscount::TFBaseDEditDiscount(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("折扣资料"));
    setDictionary(QStringLiteral("B_Discount"), QStringLiteral("D_Name"), QStringLiteral("折扣类别不能为空！"), QStringLiteral("D_ID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("D_ID"));
    panel()->addEdit(QStringLiteral("折扣类别"), QStringLiteral("D_Name"));
    requireField(panel()->addNumber(QStringLiteral("折扣率"), QStringLiteral("D_Num"), QStringLiteral("%")), QStringLiteral("折扣率不能为空！"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("D_ID"), QStringLiteral("编号")}, {QStringLiteral("D_Name"), QStringLiteral("折扣类别")}, {QStringLiteral("D_Num"), QStringLiteral("折扣率")}});
}
