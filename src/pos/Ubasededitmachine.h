#pragma once

#include "framework/tfbasedit.h"

class QPushButton;

// "POS机器": the tills, each selling from one store. A till handed to a front-end station
// ("分配") or with a cashier on shift cannot be deleted; "取回分配" takes it back.
class TFBaseDEditMachine : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditMachine(QWidget *parent = nullptr);

public Q_SLOTS:
    void OpenData() override;
    void pm_DeleteClick() override;
    void sbt_CiteClick();

protected:
    void QueryAfterScroll() override;
    QString removeCurrentRow() override;

private:
    bool isAssigned() const;

    DBLookupCombo *m_store = nullptr;
    QPushButton *m_takeBack = nullptr;
};
