#pragma once

#include "framework/tfbasetree.h"

// "现金流量项目": the cash-flow items of the accounts; an item is numbered by the user.
class TFBaseTreeCashSubject : public TFBaseTree
{
    Q_OBJECT

public:
    explicit TFBaseTreeCashSubject(QWidget *parent = nullptr);

protected:
    void nodeAdded() override;
};
