#pragma once

#include "framework/tfbasedit.h"

// "连锁分店": the branch shops of the chain, with their delivery, permissions and accounts.
class TFBaseDEditLSFD : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditLSFD(QWidget *parent = nullptr);

protected:
    bool checkBeforeSave() override;
    void OpenData() override;
    void QueryNewRecord() override;

private:
    DBLookupCombo *m_priceType = nullptr;
};
