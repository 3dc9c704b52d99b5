/*
 * Sets up the area dictionary as a tree over B_Area keyed by AreaID, with name and remark edits.
 */
#include "Ubasetreearea.h"

TFBaseTreeArea::TFBaseTreeArea(QWidget *parent)
    : TFBaseTree(parent)
{
    setWindowTitle(QStringLiteral("地区资料"));
    setTree(QStringLiteral("B_Area"), QStringLiteral("AreaID"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("地区"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("remark"));
}
