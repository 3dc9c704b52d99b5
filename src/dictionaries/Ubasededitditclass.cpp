/*
 * Sets up the dictionary of word-list classes on B_DitClass with code, class-name and remark
 * edits. An empty C_Name is refused with the message passed to setDictionary.
 */
#include "Ubasededitditclass.h"

TFBaseDEditDitClass::TFBaseDEditDitClass(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("字典类别"));
    setDictionary(QStringLiteral("B_DitClass"), QStringLiteral("C_Name"), QStringLiteral("字典类型不能为空！"), QStringLiteral("C_ID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("C_ID"));
    panel()->addEdit(QStringLiteral("字典类别"), QStringLiteral("C_Name"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("C_ID"), QStringLiteral("编号")}, {QStringLiteral("C_Name"), QStringLiteral("字典类型")}});
}
