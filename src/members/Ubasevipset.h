#pragma once

#include "framework/commandbar.h"
#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "core/document.h"
#include "services/members/devicelibraries.h"

class QLineEdit;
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
    // Unsaved settings are settled first (a refused save keeps the form open); an open
    // reader is closed with the form.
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
    // False when the save was refused (the user was told why).
    bool saveSettings();

    pk::Dataset m_settings;
    pk::Document m_settingsDocument{m_settings};
    pk::ChipCardReader m_reader;
    QTabWidget *m_pages = nullptr;
    QWidget *m_readerPage = nullptr;
    FieldPanel *m_settingsGroup = nullptr;
    QWidget *m_readerSettings = nullptr;
    QWidget *m_cardPasswordGroup = nullptr;
    QLineEdit *m_centrePassword = nullptr;
    QLineEdit *m_cardPassword = nullptr;
    CommandBar::Command m_save;
    bool m_opened = false;
    // The user changed the settings since they were opened or saved.
    bool m_changed = false;
};
