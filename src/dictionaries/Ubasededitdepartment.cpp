/*
 * Sets up the department dictionary on the shared TFBaseDEdit editor. It binds the B_Department
 * table, adds code, name and remark edits, and shows a grid of code and name at fixed widths of 82
 * and 140.
 */
#include "Ubasededitdepartment.h"

TFBaseDEditDepartment::TFBaseDEditDepartment(QWidget *parent)
    : TFBaseDEdit(parent)
{
    setWindowTitle(QStringLiteral("部门资料"));
    setDictionary(QStringLiteral("B_Department"), QStringLiteral("DepName"), QStringLiteral("部门名称不能为空！"), QStringLiteral("DepID"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("DepID"));
    panel()->addEdit(QStringLiteral("部门"), QStringLiteral("DepName"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
    setGridColumns({{QStringLiteral("DepID"), QStringLiteral("编号"), 82}, {QStringLiteral("DepName"), QStringLiteral("部门"), 140}});
}
