#pragma once

#include "framework/tfbasecom.h"

#include "services/members/cardsettings.h"
#include "services/members/devicelibraries.h"

#include <QTimer>

#include <optional>

class QLabel;
class QLineEdit;

// "请刷卡": the one way the member forms read a card, on the device the card settings name.
// A magnetic card is typed into the text box by its reader (the text, then Enter); an IC card
// is read through the host's IC-card services and a chip card through the card-reader
// library, both by asking every half second. In write mode a chip card is given a new serial
// instead: the prefix the caller gave and the time ("HHMMSS"). Esc ends the dialog without a
// card.
class TFBaseVIPRK : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseVIPRK(QWidget *parent = nullptr);

    // Shows the dialog modally: the serial of the card presented, or nothing when it ended
    // without one.
    static std::optional<QString> readCard(QWidget *parent = nullptr);
    // The same, writing prefix + "HHMMSS" onto a chip card as its serial.
    static std::optional<QString> writeCard(const QString &prefix, QWidget *parent = nullptr);

    // Before showing.
    void setWriteMode(const QString &prefix);
    // Afterwards: whether a card was read (or written), and its serial.
    bool cardRead() const { return m_cardRead; }
    const QString &cardText() const { return m_cardText; }

protected:
    void showEvent(QShowEvent *event) override;
    // An open chip-card reader is closed with the dialog.
    bool closingSteps() override;

private:
    void startWaiting();
    void startPolling();
    // One poll of the IC-card or chip-card reader; the timer runs again when it found nothing.
    void pollTick();
    bool pollIcCard();
    bool pollChipCard();
    // Enter in the text box: a magnetic card's text.
    void textEntered();
    void finishWith(const QString &cardText);
    void blink();

    pk::CardSettings m_settings;
    pk::ChipCardReader m_reader;
    std::optional<QString> m_icPassword;
    bool m_writeMode = false;
    QString m_writePrefix;
    QString m_writeText;
    bool m_cardRead = false;
    QString m_cardText;
    bool m_started = false;

    QLabel *m_prompt = nullptr;
    QLineEdit *m_input = nullptr;
    QLabel *m_status = nullptr;
    QTimer m_poll;
    QTimer m_blink;
    bool m_promptShown = true;
};
