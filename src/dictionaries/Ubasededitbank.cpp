/*
 * Sets up the bank-account dictionary form. It passes setDictionary the B_Bank table, its name
 * column B_Name and its code column B_ID, then binds the edits and grid columns to them.
 */
#include "Ubasededitbank.h"

TFBaseDEditBank::TFBaseDEditBank(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("帐户资料"));
    setDictionary(QStringLiteral("B_Bank"), QStringLiteral("B_Name"), QStringLiteral("银行名称不能为空！"), QStringLiteral("B_ID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("B_ID"));
    panel()->addEdit(QStringLiteral("名称"), QStringLiteral("B_Name"));
    // The account number is kept in the B_Addr column.
    panel()->addEdit(QStringLiteral("银行帐号"), QStringLiteral("B_Addr"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("B_ID"), QStringLiteral("编号")}, {QStringLiteral("B_Name"), QStringLiteral("名称"), 137}});
}
