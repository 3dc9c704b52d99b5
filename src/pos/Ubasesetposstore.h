#pragma once

#include "framework/dbgrid.h"
#include "framework/tfbasecom.h"

#include "core/dataset.h"

// "设置POS仓库": chooses the one store the tills sell from. The store of the grid's current
// row (the row clicked) becomes the POS store when "设置" is pressed; every other store stops
// being one.
class TFBaseSetPosStore : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseSetPosStore(QWidget *parent = nullptr);

    pk::Dataset *query() { return &m_query; }

public Q_SLOTS:
    void sbt_SetClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openStores();

    pk::Dataset m_query;
    DBGrid *m_grid = nullptr;
    bool m_opened = false;
};
