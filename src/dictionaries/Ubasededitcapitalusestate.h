#pragma once

#include "framework/tfbasedit.h"

// "资产使用类别": use categories of fixed assets.
class TFBaseDEditCapitalUseState : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditCapitalUseState(QWidget *parent = nullptr);
};
