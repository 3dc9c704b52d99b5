#pragma once

#include "framework/tfbasetree.h"

class QGroupBox;
class QRadioButton;

// "费用项目类别": income and expense items of the fund journals. An item the journals use
// keeps its name and its side.
class TFBaseTreeFateItem : public TFBaseTree
{
    Q_OBJECT

public:
    explicit TFBaseTreeFateItem(QWidget *parent = nullptr);

protected:
    void TableNewRecord() override;
    void TableAfterScroll() override;

private:
    QGroupBox *m_side = nullptr;
    QRadioButton *m_income = nullptr;
    QRadioButton *m_expense = nullptr;
};
