#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "services/members/devicelibraries.h"

class DBGrid;
class QCheckBox;

// "Varden卡写卡操作": writes member numbers onto Varden chip cards through the card-reader
// library, on the reader and chip type of the card settings, and marks the members written.
class TFBasePosVIPListVarden : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBasePosVIPListVarden(QWidget *parent = nullptr);

public Q_SLOTS:
    void sbt_WriteClick();

protected:
    void showEvent(QShowEvent *event) override;
    // The reader is closed with the form.
    bool closingSteps() override;

private:
    void showUnwrittenOnly(bool unwritten);

    pk::Dataset m_members;
    pk::ChipCardReader m_reader;
    int m_chipType = 0;
    bool m_started = false;
    DBGrid *m_grid = nullptr;
    QCheckBox *m_unwritten = nullptr;
};
