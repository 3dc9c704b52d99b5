#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "services/members/remindersettings.h"

class DBGrid;
class QCheckBox;
class QSpinBox;

// "会员生日提醒": the members whose birthday falls within the coming days, with the settings
// of the reminder (how many days ahead, and whether the system's start shows it).
class TFBaseVIPBirthday : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseVIPBirthday(QWidget *parent = nullptr);

    // Lists the members due now; true when there is any (the host's start shows the form
    // only then).
    bool filterDue();

    DBGrid *grid() const { return m_grid; }

public Q_SLOTS:
    void sbt_FilterClick();
    void sbt_PrintClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

private:
    // Keeps the settings when they were changed; false after telling why they were not.
    bool saveSettings();

    pk::Dataset m_members;
    pk::ReminderSettings m_settings;
    QSpinBox *m_days = nullptr;
    QCheckBox *m_notAtStart = nullptr;
    DBGrid *m_grid = nullptr;
    bool m_filtered = false;
};
