#pragma once

#include "framework/tfbasedit.h"

// "收付款方式": payment and receipt ways with their default account. Ways delivered with the
// system keep their names and cannot be deleted.
class TFBaseDEditKuanWay : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditKuanWay(QWidget *parent = nullptr);

protected:
    void OpenData() override;
    void QueryNewRecord() override;
    void QueryAfterScroll() override;

private:
    void loadAccounts();

    DBLookupCombo *m_account = nullptr;
};
