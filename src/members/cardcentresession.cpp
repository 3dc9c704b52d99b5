/*
 * Opens the card form's card-centre connection and replaces any earlier one. On a database error
 * it warns in the form's words and closes the form half a second later.
 */
#include "cardcentresession.h"

#include "core/dberror.h"
#include "host/hostservices.h"

#include <QTimer>
#include <QWidget>

using namespace pk;

bool CardCentreSession::open(const QString &failureMessage)
{
    close();
    HostServices &h = host();
    try {
        m_centre = CardCentre::forCardForm(h.DBCon(), h.bMasterDian(), h.branchNumber());
        return true;
    } catch (const DbError &) {
        h.showMessage(failureMessage, QStringLiteral("错误"), MessageIcon::Warning, m_form);
        if (m_form)
            QTimer::singleShot(500, m_form, &QWidget::close);
        return false;
    }
}
