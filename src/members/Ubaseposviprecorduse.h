#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "services/members/memberpoints.h"

class DBGrid;
class QLabel;
class QLineEdit;
class QTabWidget;

// "会员积分处理": for one member, points added or taken off by hand, points exchanged for
// gifts, and the history of both. The points are written by MemberPoints, which judges what
// may be taken on the member's counters as the database holds them.
class TFBasePosVIPRecordUse : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBasePosVIPRecordUse(QWidget *parent = nullptr);

public Q_SLOTS:
    void sbt_FindClick();
    void sbt_AddClick();
    void sbt_ReduceClick();
    void sbt_ListClick();
    void sbt_DeleteClick();
    void sbt_ExchangeClick();
    void sbt_PrintClick();

private:
    QWidget *memberPanel();
    QWidget *manualPage();
    QWidget *exchangePage();
    QWidget *historyPage();
    // Reads the member of the card number shown, with both histories; false when none.
    bool loadMember();
    void showCounters();
    void clearMember();
    // The numbers-only rule of the point edits: other text is refused and becomes "0".
    void acceptNumbersOnly(QLineEdit *edit);
    void changeManually(bool adding);
    // A line of the exchange list as the service takes it, and the points it uses.
    pk::MemberPoints::Gift giftAt(int row) const;
    pk::Money lineSum(int row) const;
    void keepLineSum(int field);

    pk::Dataset m_member;
    pk::Dataset m_manual;
    pk::Dataset m_exchange;
    pk::Dataset m_taken;
    QString m_card; // the member shown

    QLineEdit *m_number = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_kind = nullptr;
    QLabel *m_spent = nullptr;
    QLabel *m_earned = nullptr;
    QLabel *m_used = nullptr;
    QLabel *m_left = nullptr;
    QLineEdit *m_points = nullptr;
    QLineEdit *m_remark = nullptr;
    QLineEdit *m_budget = nullptr;
    DBGrid *m_manualGrid = nullptr;
    DBGrid *m_exchangeGrid = nullptr;
    DBGrid *m_takenGrid = nullptr;
    QTabWidget *m_pages = nullptr;
};
