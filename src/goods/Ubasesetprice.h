#pragma once

#include "framework/tfbasecom.h"

#include "core/money.h"

class QComboBox;
class QLabel;
class QLineEdit;

// "批量改价": chooses a price, the price it is computed from and a factor; the sheet that
// opened it applies "target = base × factor" to its goods.
class TFBaseSetPrice : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseSetPrice(QWidget *parent = nullptr);

    // After "确定": the price names as the dialog offers them ("销售价" ...) and the factor.
    QString targetName() const;
    QString baseName() const;
    pk::Money factor() const { return m_factor; }

public Q_SLOTS:
    void sbt_OkClick();

private:
    void step(int by);
    void showFormula();

    QComboBox *m_target = nullptr;
    QComboBox *m_base = nullptr;
    QLineEdit *m_factorText = nullptr;
    QLabel *m_formula = nullptr;
    pk::Money m_factor;
};
