#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "services/members/devicelibraries.h"

class QLineEdit;
class QPushButton;
class QTabWidget;
class FieldPanel;

// "储值卡设置": the card settings every PC shares (P_VIPSet), kept at the head office and only
// seen at a branch, and the chip-card reader of this PC, which can be connected and asked for
// the chip type of the card in it.
class TFBaseVIPSet : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseVIPSet(QWidget *parent = nullptr);

public Q_SLOTS:
    void sbt_SaveClick();
    void sbt_ConnectClick();
    void sbt_TestClick();

protected:
    void showEvent(QShowEvent *event) override;
    // An open reader is closed with the form.
    bool closingSteps() override;

private:
    QWidget *buildSettingsPage();
    QWidget *buildReaderPage();
    // A password edit over a stored password: it never shows the password, and what is
    // typed into it replaces the stored one on saving.
    QLineEdit *passwordEdit(const QString &name);
    void showStoredPasswords();
    // The reader page and the card password follow the card device at once.
    void applyCardType();

    pk::Dataset m_settings;
    pk::ChipCardReader m_reader;
    QTabWidget *m_pages = nullptr;
    QWidget *m_readerPage = nullptr;
    FieldPanel *m_settingsGroup = nullptr;
    QWidget *m_readerSettings = nullptr;
    QWidget *m_cardPasswordGroup = nullptr;
    QLineEdit *m_centrePassword = nullptr;
    QLineEdit *m_cardPassword = nullptr;
    QPushButton *m_save = nullptr;
    bool m_opened = false;
};
