#pragma once

#include "framework/dbgrid.h"
#include "framework/tfbasecom.h"

#include "core/dataset.h"

class QCheckBox;
class QDateEdit;

// "商品进货台帐": the goods received by purchase documents between two dates, with their
// origin, maker, production date and the vendor with its licence number, for viewing,
// export and printing.
class TFBaseInGoodsTZ : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseInGoodsTZ(QWidget *parent = nullptr);

    pk::Dataset *ledger() { return &m_ledger; }

public Q_SLOTS:
    void sbt_QueryClick();
    void sbt_ExportClick();
    void sbt_PrintClick();
    void sbt_DesignClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

private:
    pk::Dataset m_ledger;
    DBGrid *m_grid = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QCheckBox *m_allGoods = nullptr;
    QCheckBox *m_shelfLife = nullptr;
    QCheckBox *m_concession = nullptr;
    QCheckBox *m_licensed = nullptr;
    bool m_shown = false;
};
