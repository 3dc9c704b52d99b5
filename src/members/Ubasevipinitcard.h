#pragma once

#include "framework/tfbasecom.h"

class QLineEdit;

// "卡初始化": prepares an IC card for the card password of the card settings (shown, masked,
// as the new password) and gives it its serial, the time of initialisation ("YYYYMMDDHHMMSS").
class TFBaseVIPInitCard : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseVIPInitCard(QWidget *parent = nullptr);

public Q_SLOTS:
    void sbt_OkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_started = false;
    bool m_passwordKnown = false;
    QLineEdit *m_oldPassword = nullptr;
    QLineEdit *m_newPassword = nullptr;
};
