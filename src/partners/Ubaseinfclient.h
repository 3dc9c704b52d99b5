#pragma once

#include "partnereditor.h"

// "客户资料编辑": one client, with its price level and discount.
class TFBaseInfClient : public PartnerEditor
{
    Q_OBJECT

public:
    explicit TFBaseInfClient(QWidget *parent = nullptr);

protected:
    void QueryNewRecord() override;
};
