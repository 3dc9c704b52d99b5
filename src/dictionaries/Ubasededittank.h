#pragma once

#include "framework/tfbasedit.h"

// "专柜资料": sales counters leased in the shop, with their commission rate.
class TFBaseDEditTank : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditTank(QWidget *parent = nullptr);
};
