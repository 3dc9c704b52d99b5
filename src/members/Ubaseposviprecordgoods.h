#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "core/document.h"

class DBGrid;
class QRadioButton;

// "积分赠品设置": the gifts points can be exchanged for, each valid until its date. The list
// shows the gifts still valid, those run out, or all.
class TFBasePosVIPRecordGoods : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBasePosVIPRecordGoods(QWidget *parent = nullptr);

public Q_SLOTS:
    void sbt_AddClick();
    void sbt_DeleteClick();
    void sbt_SaveClick();
    void sbt_PrintClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

private:
    enum class Validity { Valid, RunOut, All };
    // Reads the gifts of the chosen validity, once pending changes are settled.
    void showGifts(Validity validity);
    bool save();
    void giftsNewRecord();

    pk::Dataset m_gifts;
    pk::Document m_document{m_gifts};
    Validity m_validity = Validity::Valid;
    bool m_started = false;
    DBGrid *m_grid = nullptr;
    QRadioButton *m_valid = nullptr;
    QRadioButton *m_runOut = nullptr;
    QRadioButton *m_all = nullptr;
};
