#pragma once

#include "framework/tfbasedit.h"

// "资产增加方式": ways a fixed asset is acquired.
class TFBaseDEditCapitalAddWay : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditCapitalAddWay(QWidget *parent = nullptr);
};
