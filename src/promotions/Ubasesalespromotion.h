#pragma once

#include "framework/dbgrid.h"
#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "core/document.h"

class QToolBar;

// "购物券登记": batches of shopping vouchers. A batch states the value handed out and the
// value of one voucher; the worksheet numbers one voucher per piece, and approval freezes
// the batch and its vouchers.
class TFBaseSalesPromotion : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseSalesPromotion(QWidget *parent = nullptr);

    pk::Dataset *batches() { return &m_batches; }
    pk::Dataset *vouchers() { return &m_vouchers; }

public Q_SLOTS:
    void sbt_NewClick();
    // True when nothing is left unsaved.
    bool sbt_SaveClick();
    void sbt_CancelClick();
    void sbt_CreateClick();
    void sbt_ShenHeClick();
    void sbt_PrintClick();
    void sbt_QuitClick();
    void pm_DeleteBatchClick();
    void pm_DeleteVoucherClick();
    void pm_StopVoucherClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Unsaved batches asked about, the main window told (message 1124).
    bool closingSteps() override;

private:
    QString currentBatch() const;
    bool isApproved() const;
    void loadVouchers();
    void applyApproval();
    // The number of vouchers follows the total and the value of one voucher.
    void amountsChanged(int field);
    bool refuseBatchesWithoutAmounts();
    void writeVouchers();

    pk::Dataset m_batches;
    pk::Dataset m_vouchers;
    pk::Document m_document{m_batches};
    DBGrid *m_batchGrid = nullptr;
    DBGrid *m_voucherGrid = nullptr;
    QToolBar *m_navigator = nullptr;
    bool m_opened = false;
    bool m_settingAmount = false;
};
