#pragma once

#include "framework/tfbasetree.h"

// "会员分类": member categories; kept at the head office only.
class TFBaseTreeVIPType : public TFBaseTree
{
    Q_OBJECT

public:
    explicit TFBaseTreeVIPType(QWidget *parent = nullptr);
};
