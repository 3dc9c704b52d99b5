#pragma once

#include "framework/tfbasedit.h"

// "帐户资料": bank and cash accounts; the end of day adds its totals to their balances.
class TFBaseDEditBank : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditBank(QWidget *parent = nullptr);
};
