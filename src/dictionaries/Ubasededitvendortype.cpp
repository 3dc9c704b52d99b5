/*
 * Sets up the vendor-type dictionary on B_VendorType with code, type and remark edits. V_Name is
 * the column refused when empty, and the grid widens it to 98.
 */
#include "Ubasededitvendortype.h"

TFBaseDEditVendorType::TFBaseDEditVendorType(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("供应商类型"));
    setDictionary(QStringLiteral("B_VendorType"), QStringLiteral("V_Name"), QStringLiteral("供应商类型不能为空！"), QStringLiteral("TypeID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("TypeID"));
    panel()->addEdit(QStringLiteral("类型"), QStringLiteral("V_Name"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("TypeID"), QStringLiteral("编号")}, {QStringLiteral("V_Name"), QStringLiteral("供应商类型"), 98}});
}
