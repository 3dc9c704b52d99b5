#pragma once

#include "framework/tfbasetree.h"

// "固定资产类别": classes of fixed assets.
class TFBaseTreeCapitalType : public TFBaseTree
{
    Q_OBJECT

public:
    explicit TFBaseTreeCapitalType(QWidget *parent = nullptr);
};
