#pragma once

#include "assetlist.h"

// "资产清单": every asset card, in use or disposed of.
class TFBaseListCapital : public AssetList
{
    Q_OBJECT

public:
    explicit TFBaseListCapital(QWidget *parent = nullptr);
};
