#pragma once

#include "framework/tfbasecom.h"

class QComboBox;

// "资产减少": disposes of an asset in use by a way chosen from the reduce ways. Without both
// chosen, "确定" changes nothing.
class TFBaseCapitaoRedureOpe : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseCapitaoRedureOpe(QWidget *parent = nullptr);

public Q_SLOTS:
    void sbt_OkClick();

private:
    QComboBox *m_asset = nullptr;
    QComboBox *m_way = nullptr;
};
