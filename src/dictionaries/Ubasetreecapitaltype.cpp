/*
 * Sets up the fixed-asset class dictionary as a tree over F_CapitalType keyed by CapitalID, with
 * name and remark edits.
 */
#include "Ubasetreecapitaltype.h"

TFBaseTreeCapitalType::TFBaseTreeCapitalType(QWidget *parent)
    : TFBaseTree(parent)
{
    setWindowTitle(QStringLiteral("固定资产类别"));
    setTree(QStringLiteral("F_CapitalType"), QStringLiteral("CapitalID"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("类别"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
}
