#pragma once

#include "framework/dbgrid.h"
#include "framework/tfbasecom.h"

#include "core/dataset.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// "收银收款方式统计": the tills' takings over a range of days, of all cashiers or of one:
// the totals, the single-way receipts per payment way and the parts of mixed payments.
class TFBasePosGathWay : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBasePosGathWay(QWidget *parent = nullptr);

    pk::Dataset *totals() { return &m_totals; }
    pk::Dataset *byWay() { return &m_byWay; }
    pk::Dataset *mixed() { return &m_mixed; }

public Q_SLOTS:
    void sbt_QueryClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showTotals();

    pk::Dataset m_totals;
    pk::Dataset m_byWay;
    pk::Dataset m_mixed;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QComboBox *m_cashier = nullptr;
    QLineEdit *m_total = nullptr;
    QLineEdit *m_gathered = nullptr;
    QLineEdit *m_returned = nullptr;
    DBGrid *m_byWayGrid = nullptr;
    DBGrid *m_mixedGrid = nullptr;
    bool m_opened = false;
};
