#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"

class DBGrid;

// "输入工作量": this month's workload of every asset depreciated by workload, typed into
// the grid and written when confirmed.
class TFBaseAddWork : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseAddWork(QWidget *parent = nullptr);

    pk::Dataset *query() { return &m_query; }

public Q_SLOTS:
    void sbt_OkClick();
    void sbt_QuitClick();

protected:
    // Changes not written are asked about: "数据已经发生了改变，是否保存?".
    bool closingSteps() override;

private:
    // False (after telling the user) when the database refused the workloads.
    bool writeWorkloads();

    pk::Dataset m_query;
    DBGrid *m_grid = nullptr;
};
