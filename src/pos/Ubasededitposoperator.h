#pragma once

#include "framework/tfbasedit.h"

class QCheckBox;

// "收银员": the cashiers with their till rights and the lowest discount they may give. The
// rights are fourteen boxes over the bits of RightValue, read-only until "授权"; a store
// manager holds them all and gives any discount. A cashier on shift cannot be deleted.
class TFBaseDEditPOSOperator : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditPOSOperator(QWidget *parent = nullptr);

    // The boxes of the group "操作权限", in the order of their bits (1, 2, 4 ... 8192).
    const QList<QCheckBox *> &rightBoxes() const { return m_rightBoxes; }

public Q_SLOTS:
    void pm_DeleteClick() override;
    void sbt_GrantClick();
    void sbt_GrantSaveClick();

protected:
    void QueryNewRecord() override;
    void QueryAfterScroll() override;
    void writeChanges() override;
    QString removeCurrentRow() override;

private:
    bool isManager() const;
    void showRights(int rights);
    int tickedRights() const;
    // The ticked boxes become the row's RightValue; a manager's row gives any discount.
    void writeTickedRights();

    QWidget *m_rightsGroup = nullptr; // the boxes
    QList<QCheckBox *> m_rightBoxes;
};
