#pragma once

#include "framework/tfbaseinf.h"

class DBGrid;
class DBLookupCombo;
class QGroupBox;
class QTabWidget;

// "会员资料": one member. The card kind decides what the editor shows: the discount rate
// for every kind but the member card, the stored-value page (recharge, its history, linking
// a card, the balance query) for stored-value cards, the uses for limited-uses cards.
class TFBaseInfPosViP : public TFBaseInf
{
    Q_OBJECT

public:
    explicit TFBaseInfPosViP(QWidget *parent = nullptr);

    void OpenData() override;

public Q_SLOTS:
    bool pm_SaveClick() override;
    void sbt_ClearUsesClick();
    // "挂卡关联": the card-link form on this member's card number.
    void sbt_CardLinkClick();

protected:
    void QueryNewRecord() override;

private:
    QWidget *buildBasicPage();
    QWidget *buildStoredValuePage();
    QWidget *buildUpgradePage();
    // The fields and pages of the current kind; a stored member's card number is fixed.
    void applyKindLayout();
    void loadCategories();
    void loadHistory();
    void loadUpgrades();
    // The member for the stored-value forms to find at once: its Aut_ID once it is saved,
    // 0 for a member not saved yet (the forms then open with no member).
    int storedMemberKey() const;

    pk::Dataset m_history;
    pk::Dataset m_upgrades;
    QTabWidget *m_pages = nullptr;
    QWidget *m_storedValuePage = nullptr;
    FieldPanel *m_basic = nullptr;
    QWidget *m_discount = nullptr;
    QGroupBox *m_usesGroup = nullptr;
    DBLookupCombo *m_category = nullptr;
    DBGrid *m_historyGrid = nullptr;
    DBGrid *m_upgradeGrid = nullptr;
    QString m_upgradesOf;
};
