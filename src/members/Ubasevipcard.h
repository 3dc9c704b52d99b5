#pragma once

#include "cardcentresession.h"

#include "framework/tfbasecom.h"

#include "services/members/membercards.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// "储值卡关联会员账号": ties a presented card to a stored-value member, where stored value is
// kept (the card centre in central mode). A card that belongs to a member already is refused;
// a member who has a card gets the new one only when the user says so.
class TFBaseVIPCard : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseVIPCard(QWidget *parent = nullptr);

    // The member editor hands in its member's card number; it is looked up when the form shows.
    void setMemberNumber(const QString &number);

public Q_SLOTS:
    void sbt_FindClick();
    void sbt_LinkClick();
    void sbt_InitClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

private:
    void showMember();

    CardCentreSession m_session{this};
    std::optional<pk::MemberCards::StoredValueMember> m_member;
    QString m_givenNumber;
    bool m_started = false;

    QLineEdit *m_number = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_serial = nullptr;
    QLabel *m_mode = nullptr;
    QPushButton *m_init = nullptr;
};
