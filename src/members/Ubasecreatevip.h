#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"

class DBGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// "批量生成会员卡": a run of member cards numbered by a pattern, shown before they are saved;
// saving writes them, and the opening balances of cards with a face value, all or nothing.
class TFBaseCreateVIP : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseCreateVIP(QWidget *parent = nullptr);

public Q_SLOTS:
    void sbt_CreateClick();
    void sbt_DeleteClick();
    void sbt_SaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The fields the kind uses, each back at its default.
    void kindChanged();
    void clearCards();

    pk::Dataset m_cards;
    bool m_started = false;
    QComboBox *m_kind = nullptr;
    QComboBox *m_state = nullptr;
    QDateEdit *m_beginDate = nullptr;
    QDateEdit *m_endDate = nullptr;
    QLineEdit *m_count = nullptr;
    QLineEdit *m_prefix = nullptr;
    QLineEdit *m_firstNumber = nullptr;
    QLineEdit *m_discount = nullptr;
    QLineEdit *m_faceValue = nullptr;
    QComboBox *m_category = nullptr;
    QLineEdit *m_uses = nullptr;
    QCheckBox *m_exclude = nullptr;
    QLineEdit *m_exclusion1 = nullptr;
    QLineEdit *m_exclusion2 = nullptr;
    DBGrid *m_grid = nullptr;
};
