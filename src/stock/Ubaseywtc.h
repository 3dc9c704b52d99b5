/*
 * Declares the commission form: the accessors expose its check box and two fields, and m_opened
 * limits the database read in showEvent to the first show.
 */
#pragma once

#include "framework/tfbasecom.h"

class QCheckBox;
class QLineEdit;

// "业务员提成设置": the salesperson commission, on the sales amount or per unit sold.
class TFBaseYWTC : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseYWTC(QWidget *parent = nullptr);

    QCheckBox *onSalesAmount() const { return m_onSalesAmount; }
    QLineEdit *salesRate() const { return m_salesRate; }
    QLineEdit *amountPerUnit() const { return m_amountPerUnit; }

public Q_SLOTS:
    void sbt_SaveClick();
    void edt_SumPerChange();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCheckBox *m_onSalesAmount = nullptr;
    QLineEdit *m_salesRate = nullptr;
    QLineEdit *m_amountPerUnit = nullptr;
    bool m_opened = false;
};
