/*
 * Shows every asset card from the vwm_CapitalList view, titled.
 */
#include "Ubaselistcapital.h"

TFBaseListCapital::TFBaseListCapital(QWidget *parent)
    : AssetList(QStringLiteral("vwm_CapitalList"), Cards::All, parent)
{
    setWindowTitle(QStringLiteral("资产清单"));
}
