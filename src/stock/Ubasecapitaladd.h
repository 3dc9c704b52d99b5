#pragma once

#include "assetlist.h"

// "资产增加": the assets in use; a new card registers an asset acquired.
class TFBaseCapitalAdd : public AssetList
{
    Q_OBJECT

public:
    explicit TFBaseCapitalAdd(QWidget *parent = nullptr);
};
