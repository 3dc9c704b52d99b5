#pragma once

#include "framework/tfbasetree.h"

// "地区资料": areas of clients and vendors.
class TFBaseTreeArea : public TFBaseTree
{
    Q_OBJECT

public:
    explicit TFBaseTreeArea(QWidget *parent = nullptr);
};
