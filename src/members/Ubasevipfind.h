#pragma once

#include "cardcentresession.h"

#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "services/members/cardenquiry.h"

#include <QHash>

#include <memory>

class DBGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "储值卡查询": the balance of one stored-value card with its member's data, its ledger (of
// chosen days, with the sum of the amounts), and the store's recharge bonus rules. The card
// is read in the swipe dialog or, when the settings do not ask for the card itself, found by
// its number. Away from the head office the card is read where stored value is kept.
class TFBaseVIPFind : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseVIPFind(QWidget *parent = nullptr);

    // Before showing: the member (Aut_ID) whose card is found as soon as the form opens, as
    // if its number had been typed; 0 for none.
    void setMemberKey(int key) { m_memberKey = key; }

    QTabWidget *pages() const { return m_pages; }

public Q_SLOTS:
    void sbt_ReadCardClick();
    void sbt_FindClick();
    void sbt_EditPWDClick();
    void sbt_QueryClick();
    void sbt_ExportClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *cardPage();
    QWidget *bonusPage();
    QWidget *ledgerPage();
    void findCard(pk::CardEnquiry::By by, const QString &key);
    void showCard();

    // Declared first, so that the rows read at the card centre go before its connection.
    CardCentreSession m_session{this};
    pk::Dataset m_bonusRules;
    std::unique_ptr<pk::Dataset> m_card;   // the card's member row, null before a card is found
    std::unique_ptr<pk::Dataset> m_ledger; // on the connection where the cards are
    bool m_started = false;
    bool m_passwordToPay = false;
    int m_memberKey = 0;

    QTabWidget *m_pages = nullptr;
    QLineEdit *m_number = nullptr;
    QPushButton *m_find = nullptr;
    QPushButton *m_editPassword = nullptr;
    QHash<QString, QLineEdit *> m_cardFields; // by column of P_VIP
    QLabel *m_balance = nullptr;
    DBGrid *m_bonusGrid = nullptr;
    DBGrid *m_ledgerGrid = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
};
