#pragma once

#include "framework/dbgrid.h"
#include "framework/tfbasecom.h"

#include "core/dataset.h"

// "零售日结": closes the receipts of the tills into end-of-day vouchers per day, store and
// payment way, and adds their takings to the accounts (see PosEndDay). The grid shows what
// a run would close; the run itself works on a connection of its own while its progress shows.
class TFBasePOSEndDay : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBasePOSEndDay(QWidget *parent = nullptr);

    pk::Dataset *openGroups() { return &m_groups; }

public Q_SLOTS:
    void sbt_EndDayClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadOpenGroups();
    void showFailure(const QString &why);

    pk::Dataset m_groups;
    DBGrid *m_grid = nullptr;
    bool m_opened = false;
};
