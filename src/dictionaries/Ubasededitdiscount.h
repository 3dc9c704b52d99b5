#pragma once

#include "framework/tfbasedit.h"

// "折扣资料": discount classes; the rate is entered as a percentage.
class TFBaseDEditDiscount : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditDiscount(QWidget *parent = nullptr);
};
