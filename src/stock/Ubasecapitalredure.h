#pragma once

#include "assetlist.h"

// "资产减少": the assets disposed of. Its add command, "减少", disposes of an asset in use.
class TFBaseCapitalRedure : public AssetList
{
    Q_OBJECT

public:
    explicit TFBaseCapitalRedure(QWidget *parent = nullptr);

public Q_SLOTS:
    void OpenRecord(const QString &viewName, int mode) override;
};
