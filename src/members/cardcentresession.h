#pragma once

#include "services/members/cardcentre.h"

#include <QPointer>
#include <QString>

#include <memory>

class QWidget;

// The card-centre connection of a card form (recharge, enquiry, card link, card password):
// decided and, in central mode, opened when the form opens, closed with the form. A failure
// to connect is told in the form's own words, and the form closes itself half a second later.
class CardCentreSession
{
public:
    explicit CardCentreSession(QWidget *form) : m_form(form) {}

    // False after telling the user `failureMessage` (caption "错误").
    bool open(const QString &failureMessage);
    void close() { m_centre.reset(); }

    pk::CardMode mode() const { return m_centre ? pk::CardMode::Central : pk::CardMode::Local; }
    // The card centre in central mode, null in local mode.
    pk::CardCentre *centre() const { return m_centre.get(); }

private:
    QPointer<QWidget> m_form;
    std::unique_ptr<pk::CardCentre> m_centre;
};
