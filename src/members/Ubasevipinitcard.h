#pragma once

#include "framework/tfbasecom.h"

class QLineEdit;

// "卡初始化": prepares an IC card for the card password of the card settings and gives it its
// serial, the time of initialisation ("YYYYMMDDHHMMSS").
class TFBaseVIPInitCard : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseVIPInitCard(QWidget *parent = nullptr);

    void setNewPassword(const QString &password);

public Q_SLOTS:
    void sbt_OkClick();

private:
    QLineEdit *m_oldPassword = nullptr;
    QLineEdit *m_newPassword = nullptr;
};
