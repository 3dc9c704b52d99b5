#pragma once

#include "framework/tfbasedit.h"

// "仓库资料": the store rooms. A new store gets a zero stock row for every goods item;
// a store that holds stock or that a till sells from cannot be deleted.
class TFBaseDEditStore : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditStore(QWidget *parent = nullptr);

public Q_SLOTS:
    void pm_NewClick() override;
    bool pm_SaveClick() override;
    void pm_CancelClick() override;

protected:
    void writeChanges() override;
    QString removeCurrentRow() override;
    void QueryAfterScroll() override;
    bool closingSteps() override;
};
