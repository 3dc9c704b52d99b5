/*
 * Asset list over vwm_CapitalAddList, limited to cards in use.
 */
#include "Ubasecapitaladd.h"

TFBaseCapitalAdd::TFBaseCapitalAdd(QWidget *parent)
    : AssetList(QStringLiteral("vwm_CapitalAddList"), Cards::InUse, parent)
{
    setWindowTitle(QStringLiteral("资产增加"));
}
