/*
 * Lists disposed asset cards and turns the list's add command into disposal: a new-record request
 * runs the modal disposal dialog, and other modes open records as AssetList does.
 */
#include "Ubasecapitalredure.h"

#include "Ubasecapitaoredureope.h"

#include "framework/tfbaseinf.h"

#include <QAction>

#include <memory>

TFBaseCapitalRedure::TFBaseCapitalRedure(QWidget *parent)
    : AssetList(QStringLiteral("vwm_CapitalRedureList"), Cards::Disposed, parent)
{
    setWindowTitle(QStringLiteral("资产减少"));
    QAction *add = findChild<QAction *>(QStringLiteral("sbt_Add"));
    add->setText(QStringLiteral("减少(&F2)"));
    add->setToolTip(QStringLiteral("资产减少"));
    findChild<QAction *>(QStringLiteral("pm_Add"))->setText(QStringLiteral("减少                  F2"));
}

void TFBaseCapitalRedure::OpenRecord(const QString &viewName, int mode)
{
    if (mode != TFBaseInf::New) {
        AssetList::OpenRecord(viewName, mode);
        return;
    }
    const auto disposal = std::make_unique<TFBaseCapitaoRedureOpe>();
    disposal->setWindowModality(Qt::ApplicationModal);
    disposal->exec();
    // The list reloads whether the dialog was accepted or cancelled.
    reload();
}
