/*
 * Sets up the member-category tree on P_VIPType, keyed by VTID with Name and remark editable. The
 * form is restricted to the head office when the host's bMasterDian() is false.
 */
#include "Ubasetreeviptype.h"

#include "host/hostservices.h"

TFBaseTreeVIPType::TFBaseTreeVIPType(QWidget *parent)
    : TFBaseTree(parent)
{
    setWindowTitle(QStringLiteral("会员分类"));
    setTree(QStringLiteral("P_VIPType"), QStringLiteral("VTID"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("分类"), QStringLiteral("Name"));
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("remark"));
    if (!pk::host().bMasterDian())
        restrictToHeadOffice();
}
