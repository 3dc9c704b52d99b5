#pragma once

#include "framework/tfbasedit.h"

// "出入库方式": kinds of other stock receipts ("入库") and issues ("出库"). A kind that stock
// documents use cannot be deleted.
class TFBaseDEditInOutStoreType : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditInOutStoreType(QWidget *parent = nullptr);

protected:
    bool checkBeforeSave() override;
    QString removeCurrentRow() override;

private:
    DBRadioGroup *m_direction = nullptr;
};
