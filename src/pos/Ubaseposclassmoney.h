#pragma once

#include "framework/dbgrid.h"
#include "framework/tfbasecom.h"

#include "core/dataset.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// "班次收银帐": the cashiers' shifts of a day with their receipts, payment ways and vouchers.
// The back office corrects the amount a cashier handed over and confirms the shift, which
// books the difference between money handed over and money expected to an account.
class TFBasePosClassMoney : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBasePosClassMoney(QWidget *parent = nullptr);

    pk::Dataset *shifts() { return &m_shifts; }
    // The shift shown on the right, or -1.
    int currentShift() const;

public Q_SLOTS:
    void sbt_CorrectClick();
    void sbt_ConfirmClick();

protected:
    void showEvent(QShowEvent *event) override;
    // The main window is told (message 1124).
    bool closingSteps() override;

private:
    void openShifts();
    void applyFilter();
    void loadShift();
    void showShift();
    bool isConfirmed() const;
    bool isHandedOver() const;
    void message(const QString &text);

    pk::Dataset m_shifts;
    pk::Dataset m_shift;
    pk::Dataset m_receipts;
    pk::Dataset m_ways;
    pk::Dataset m_vouchers;

    QDateEdit *m_day = nullptr;
    QLineEdit *m_shiftNumber = nullptr;
    QLineEdit *m_cashier = nullptr;
    QRadioButton *m_unconfirmed = nullptr;
    QRadioButton *m_confirmed = nullptr;
    DBGrid *m_listGrid = nullptr;
    QHash<QString, QLineEdit *> m_shown; // the shift's figures by name
    QCheckBox *m_checked = nullptr;
    QGroupBox *m_confirmGroup = nullptr;
    QComboBox *m_bank = nullptr;
    QLineEdit *m_amount = nullptr;
    bool m_opened = false;
};
