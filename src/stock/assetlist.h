#pragma once

#include "framework/tfbaselist.h"

// The lists of asset cards (every card, the cards in use, the disposed ones), grouped by
// category in the filter tree; each opens the asset record. A card on which depreciation
// has been charged is not deleted.
class AssetList : public TFBaseList
{
    Q_OBJECT

public:
    enum class Cards { All, InUse, Disposed };

    AssetList(const QString &viewName, Cards cards, QWidget *parent = nullptr);

public Q_SLOTS:
    void sbt_DeleteClick() override;
};
