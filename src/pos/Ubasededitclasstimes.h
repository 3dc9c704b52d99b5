#pragma once

#include "framework/tfbasedit.h"

// "班次资料": the shifts of the day, each with its start and end time ("HH:mm").
class TFBaseDEditClassTimes : public TFBaseDEdit
{
    Q_OBJECT

public:
    explicit TFBaseDEditClassTimes(QWidget *parent = nullptr);

protected:
    // A time is empty or a time of day, written as "HH:mm" ("8:30" becomes "08:30").
    bool checkBeforeSave() override;

private:
    QList<std::pair<DBEdit *, QString>> m_times; // the edits with their columns
};
