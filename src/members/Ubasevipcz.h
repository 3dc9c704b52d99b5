#pragma once

#include "cardcentresession.h"

#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "core/document.h"
#include "services/members/rechargedesk.h"
#include "services/members/recharges.h"

#include <QHash>

#include <optional>

class DBGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "储值卡充值": recharges one stored-value card, found by its card (or, when the settings do
// not ask for the card, by its number), where stored value is kept: the store's own database,
// or the card centre in central mode. Also keeps the bonus rules, the receipt's layout and the
// card device, and opens the batch recharge at the head office.
class TFBaseVIPCZ : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseVIPCZ(QWidget *parent = nullptr);

    // Before showing: the member (Aut_ID) whose card is found as soon as the form opens, as
    // if its number had been typed; 0 for none. A card that must be read is still read.
    void setMemberKey(int key) { m_memberKey = key; }

public Q_SLOTS:
    void sbt_ReadCardClick();
    void sbt_FindClick();
    void sbt_CZClick();
    void sbt_BatchClick();
    void sbt_SaveSetClick();
    void sbt_DesignClick();
    void sbt_RuleAddClick();
    void sbt_RuleDeleteClick();
    void sbt_RuleCancelClick();
    void sbt_RuleSaveClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Unsaved bonus rules and settings are settled first (a refused save keeps the form
    // open); the card centre's connection is closed with the form.
    bool closingSteps() override;

private:
    QWidget *buildCardPage();
    QWidget *buildRulesPage();
    QWidget *buildRechargePage();
    QWidget *buildPrintPage();
    QWidget *buildDevicePage();
    // Reads the member holding the card presented; false (after saying so) when none.
    bool readCard();
    // Shows the member found, or clears the page for none ("此储值卡没有找到，请检查！").
    bool showFound(const std::optional<pk::StoredValueCard> &member);
    void showMember();
    // The member named by the caller, found by its number.
    void findMember();
    // Write the rules or the settings; false after telling the user of a refusal.
    bool saveRules();
    bool saveSettings();
    // Asks about unsaved rules, then unsaved settings, on the page that shows them.
    bool settleChanges();
    // The settings buttons follow the page shown.
    void showCommands();
    void printReceipt(const pk::Recharges::Recharge &recharge);
    QString receiptPath() const;

    CardCentreSession m_session{this};
    pk::Dataset m_settings;
    pk::Dataset m_rules;
    pk::Document m_rulesDocument{m_rules};
    pk::Document m_settingsDocument{m_settings};
    std::optional<pk::StoredValueCard> m_member;
    QString m_serial; // of the last card read
    QString m_branchName;
    bool m_cardRequired = false;
    bool m_started = false;
    int m_memberKey = 0;

    QLabel *m_balance = nullptr;
    QHash<QString, QLabel *> m_memberFields;
    QWidget *m_findRow = nullptr;
    QLineEdit *m_number = nullptr;
    QTabWidget *m_cardPages = nullptr;
    QWidget *m_rulesPage = nullptr;
    DBGrid *m_rulesGrid = nullptr;
    QTabWidget *m_operations = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_remark = nullptr;
    QPushButton *m_saveSettings = nullptr;
    QList<QWidget *> m_settingFields;
    QPushButton *m_batch = nullptr;
};
