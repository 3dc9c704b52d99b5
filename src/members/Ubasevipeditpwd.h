#pragma once

#include "cardcentresession.h"

#include "framework/tfbasecom.h"

class QLineEdit;

// "修改口令(口令默认是空值)": a member's card password, changed with the old one, kept only in
// the password library's stored form; in central mode at the card centre too.
class TFBaseVIPEditPWD : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseVIPEditPWD(QWidget *parent = nullptr);

    void setMemberNumber(const QString &number);

public Q_SLOTS:
    void sbt_OkClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

private:
    CardCentreSession m_session{this};
    bool m_started = false;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_old = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirmation = nullptr;
};
