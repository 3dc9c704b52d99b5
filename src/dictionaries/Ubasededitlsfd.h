#pragma once

#include "framework/tfbasedit.h"

// "连锁分店": the branch shops of the chain, with their delivery, permissions and accounts.
class TFBaseDEditLSFD : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditLSFD(QWidget *parent = nullptr);

public Q_SLOTS:
    void pm_SaveClick() override;

protected:
    void OpenData() override;
    void QueryNewRecord() override;

private:
    DBLookupCombo *m_priceType = nullptr;
};
