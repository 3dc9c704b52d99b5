#pragma once

#include "framework/tfbaseinf.h"

class DBEdit;
class DBDateEdit;
class DBLookupCombo;
class DBNumberEdit;
class QFormLayout;
class QLabel;
class QTabWidget;

// "资产资料": one asset card, its identification and acquisition on one page and its
// depreciation on the other. Entering the expected life gives the monthly rate and
// amount; the workload method shows the workload fields in place of the months. Opened for
// a new card, or on the card whose Aut_ID the caller passes.
class TFBaseInfCapital : public TFBaseInf
{
    Q_OBJECT

public:
    explicit TFBaseInfCapital(QWidget *parent = nullptr);

    void OpenData() override;
    QTabWidget *pages() const { return m_pages; }

public Q_SLOTS:
    bool pm_SaveClick() override;

protected:
    bool CheckRequired() override;
    void QueryNewRecord() override;

private:
    QWidget *buildBasicPage();
    QWidget *buildDepreciationPage();
    // The months or the workload, by the method chosen.
    void showMethodFields();
    // "预计使用月份" left: the monthly rate and amount it gives.
    void lifeMonthsLeft();

    QTabWidget *m_pages = nullptr;
    QList<QWidget *> m_required;
    QLabel *m_stopMark = nullptr;
    DBDateEdit *m_bookDate = nullptr;
    DBNumberEdit *m_worth = nullptr;
    DBNumberEdit *m_net = nullptr;
    DBNumberEdit *m_residual = nullptr;
    DBLookupCombo *m_method = nullptr;
    DBNumberEdit *m_lifeMonths = nullptr;
    QFormLayout *m_depreciationForm = nullptr;
    QList<QWidget *> m_monthFields;
    QList<QWidget *> m_workloadFields;
};
