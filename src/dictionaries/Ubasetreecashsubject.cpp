/*
 * Sets up the cash-flow item tree over Fin_CashSubject keyed by CSID. It has a separate user-typed
 * number S_ID, a name, an in/out direction radio on CR and a remark.
 */
#include "Ubasetreecashsubject.h"

TFBaseTreeCashSubject::TFBaseTreeCashSubject(QWidget *parent)
    : TFBaseTree(parent)
{
    setWindowTitle(QStringLiteral("现金流量项目"));
    setTree(QStringLiteral("Fin_CashSubject"), QStringLiteral("CSID"), QStringLiteral("CS_Name"));
    panel()->addEdit(QStringLiteral("编号"), QStringLiteral("S_ID"));
    panel()->addEdit(QStringLiteral("流量项目"), QStringLiteral("CS_Name"));
    panel()->addRadio(QStringLiteral("流量方向"), QStringLiteral("CR"), {QStringLiteral("流入"), QStringLiteral("流出")});
    panel()->addEdit(QStringLiteral("备注"), QStringLiteral("Remark"));
}

// Focus goes to the number field, so a new item is numbered before anything else.
void TFBaseTreeCashSubject::nodeAdded()
{
    panel()->field(u"S_ID")->setFocus();
}
