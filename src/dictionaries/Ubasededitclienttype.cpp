/*
 * Sets up the client-type dictionary on B_ClientType, with T_Name as the name column and TypeID as
 * the code column.
 */
#include "Ubasededitclienttype.h"

TFBaseDEditClientType::TFBaseDEditClientType(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("客户类型"));
    setDictionary(QStringLiteral("B_ClientType"), QStringLiteral("T_Name"), QStringLiteral("客户类型不能为空！"), QStringLiteral("TypeID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("TypeID"));
    panel()->addEdit(QStringLiteral("客户类型"), QStringLiteral("T_Name"));
    // The remark is kept in T_Remark here, not in Remark as in the other dictionaries.
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("T_Remark"));
    setGridColumns({{QStringLiteral("TypeID"), QStringLiteral("编号")}, {QStringLiteral("T_Name"), QStringLiteral("客户类型"), 136}});
}
