#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"

class DBGrid;
class QLabel;

// "资产计提折旧": charges the month's depreciation (the month of the host's clock) and
// shows what has been charged in it; the workload of the assets depreciated by their use
// is entered from here. Both commands are the form's special operation.
class TFBaseCapitalDepreciation : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseCapitalDepreciation(QWidget *parent = nullptr);

    pk::Dataset *charges() { return &m_charges; }

public Q_SLOTS:
    void sbt_DepreciateClick();
    void sbt_AddWorkClick();

private:
    void loadCharges();

    pk::Dataset m_charges;
    DBGrid *m_grid = nullptr;
    QLabel *m_period = nullptr;
};
