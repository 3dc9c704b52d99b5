#pragma once

#include "framework/tfbasedit.h"

// "资产减少方式": ways a fixed asset leaves.
class TFBaseDEditCapitalReduceWay : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditCapitalReduceWay(QWidget *parent = nullptr);
};
