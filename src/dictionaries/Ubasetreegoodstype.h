#pragma once

#include "framework/tfbasetree.h"

class QLabel;

// "货品类型": the goods categories. Each carries an auxiliary number (tNo) that begins the
// codes of its goods, so the number is required and unique. Kept at the head office only.
class TFBaseTreeGoodsType : public TFBaseTree
{
    Q_OBJECT

public:
    explicit TFBaseTreeGoodsType(QWidget *parent = nullptr);

protected:
    bool checkBeforeSave() override;
    void writeChanges() override;
    void TableNewRecord() override;
    void nodeSelected(QTreeWidgetItem *item) override;

private:
    QLabel *m_selected = nullptr;
};
