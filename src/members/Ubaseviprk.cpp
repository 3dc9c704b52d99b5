/*
 * A modal dialog that waits for one card and returns its serial, using the device chosen in the
 * card settings. startWaiting picks the path. A magnetic reader types into the text box and Enter
 * ends the wait. IC and chip cards are polled by a single-shot timer that pollTick restarts only
 * while nothing is found. Each path ends in finishWith, which stores the text, stops both timers,
 * closes the reader and accepts. readCard and writeCard wrap this in swipe, and write mode lets a
 * chip card receive a serial instead of being read.
 */
#include "Ubaseviprk.h"

#include "framework/fieldpanel.h"

#include "core/database.h"
#include "host/cardreader.h"
#include "host/hostservices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pk;

namespace {

constexpr int PollInterval = 500;
constexpr int BlinkInterval = 500;
// The area of a chip card that holds its serial (see hzcar).
constexpr int SerialArea = 30;
constexpr int SerialLength = 50;
const QString PromptStyle = QStringLiteral("color: #c00000;");

// A null writePrefix reads a card; a set one puts the dialog into write mode before exec.
std::optional<QString> swipe(QWidget *parent, const std::optional<QString> &writePrefix)
{
    // Created on the heap: the caller's window may go while the dialog waits.
    QPointer<TFBaseVIPRK> dialog = new TFBaseVIPRK(parent);
    if (writePrefix)
        dialog->setWriteMode(*writePrefix);
    dialog->exec();
    // If the parent is destroyed during exec, it takes the dialog with it and the QPointer becomes
    // null, so the result is read only from a dialog that still exists.
    if (!dialog)
        return std::nullopt;
    const std::optional<QString> serial = dialog->cardRead() ? std::optional<QString>(dialog->cardText()) : std::nullopt;
    delete dialog;
    return serial;
}

} // namespace

TFBaseVIPRK::TFBaseVIPRK(QWidget *parent)
    : TFBaseCom(parent)
{
    setWindowTitle(QStringLiteral("请刷卡"));
    setWindowModality(Qt::ApplicationModal);

    m_prompt = new QLabel(QStringLiteral("请刷卡..."));
    m_prompt->setObjectName(QStringLiteral("lbl_Prompt"));
    QFont large = m_prompt->font();
    large.setPointSize(18);
    large.setBold(true);
    m_prompt->setFont(large);
    m_prompt->setAlignment(Qt::AlignCenter);
    m_prompt->setStyleSheet(PromptStyle);
    m_prompt->setMinimumHeight(56);

    m_input = new QLineEdit;
    m_input->setObjectName(QStringLiteral("edt_Card"));
    m_input->setMinimumWidth(260);
    connect(m_input, &QLineEdit::returnPressed, this, &TFBaseVIPRK::textEntered);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);

    auto *close = formButton(QStringLiteral("关闭"), QStringLiteral("sbt_Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *row = new QHBoxLayout;
    row->addWidget(m_input, 1);
    row->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addLayout(row);
    layout->addWidget(m_status);

    // Single-shot, so a slow read can never overlap the next tick; pollTick restarts the timer
    // itself.
    m_poll.setSingleShot(true);
    m_poll.setInterval(PollInterval);
    connect(&m_poll, &QTimer::timeout, this, &TFBaseVIPRK::pollTick);
    m_blink.setInterval(BlinkInterval);
    connect(&m_blink, &QTimer::timeout, this, &TFBaseVIPRK::blink);
}

std::optional<QString> TFBaseVIPRK::readCard(QWidget *parent)
{
    return swipe(parent, std::nullopt);
}

std::optional<QString> TFBaseVIPRK::writeCard(const QString &prefix, QWidget *parent)
{
    return swipe(parent, prefix);
}

void TFBaseVIPRK::setWriteMode(const QString &prefix)
{
    m_writeMode = true;
    m_writePrefix = prefix;
}

void TFBaseVIPRK::showEvent(QShowEvent *event)
{
    TFBaseCom::showEvent(event);
    if (!std::exchange(m_started, true))
        startWaiting();
}

void TFBaseVIPRK::startWaiting()
{
    // Clears any earlier result, so cardRead stays false unless this wait finds a card.
    m_cardRead = false;
    m_cardText.clear();
    // For example, prefix "A" at 09:05:07 gives "A090507"; it is built once, so every poll writes
    // the same text.
    m_writeText = m_writePrefix + host().now().toString(QStringLiteral("HHmmss"));
    try {
        m_settings = CardSettings::read(host().DBCon());
    } catch (const DbError &e) {
        showFieldError(this, userMessage(e));
        // Deferred to the event loop, so the dialog is rejected after it has finished showing
        // rather than from inside showEvent.
        QTimer::singleShot(0, this, &TFBaseVIPRK::reject);
        return;
    }
    m_blink.start();

    if (m_settings.cardType == cardtype::Magnetic) {
        // The reader types into the text box.
        m_input->setProperty(SimulatedCardReader::MagneticSwipeInput, true);
        m_input->setFocus();
        return;
    }
    if (m_settings.cardType == cardtype::Varden) {
        // NoReader rejects the dialog; NoLibrary starts no polling and leaves only Esc or Close.
        switch (m_reader.open(m_settings.readerPort)) {
        case ChipCardReader::Opened::Yes:
            startPolling();
            break;
        case ChipCardReader::Opened::NoReader:
            showFieldError(this, QStringLiteral("连接设备失败,无法使用！"));
            QTimer::singleShot(0, this, &TFBaseVIPRK::reject);
            break;
        case ChipCardReader::Opened::NoLibrary:
            // Without the library there is nothing to ask: the dialog waits to be closed.
            break;
        }
        return;
    }
    // Any other card type takes the IC path. If the host's check fails, nothing is polled and the
    // dialog waits to be closed.
    if (!host().checkIDCard())
        return;
    m_icPassword = plainPassword(m_settings.storedCardPassword);
    if (!m_icPassword) {
        m_status->setText(QStringLiteral("加密函数出错，无法读卡"));
        return;
    }
    startPolling();
}

void TFBaseVIPRK::startPolling()
{
    // A polled device, not the keyboard, supplies the card, so textEntered ignores the box from
    // now on.
    m_input->setReadOnly(true);
    m_poll.start();
}

void TFBaseVIPRK::pollTick()
{
    const bool found = m_settings.cardType == cardtype::Varden ? pollChipCard() : pollIcCard();
    if (!found)
        m_poll.start();
}

bool TFBaseVIPRK::pollIcCard()
{
    const QString text = host().readIDCard(m_icPassword.value_or(QString()));
    if (text.isEmpty())
        return false;
    finishWith(text);
    return true;
}

bool TFBaseVIPRK::pollChipCard()
{
    // A closed reader returns false, which keeps the timer running, so the status line is
    // refreshed on every tick.
    if (!m_reader.isOpen()) {
        m_status->setText(QStringLiteral("连接设备错误"));
        return false;
    }
    if (m_writeMode) {
        const std::optional<int> written = hzcar::writecard(m_reader.handle(), m_settings.chipType, m_writeText, SerialArea, SerialLength);
        // Only a result of 0 counts as written; a failure or a missing result is retried on the
        // next tick.
        if (written.value_or(-1) != 0)
            return false;
        finishWith(m_writeText);
        return true;
    }
    const std::optional<QString> text = hzcar::readcard(m_reader.handle(), m_settings.chipType, SerialArea, SerialLength);
    // Two characters or fewer are no card.
    if (!text || text->size() <= 2)
        return false;
    finishWith(*text);
    return true;
}

void TFBaseVIPRK::textEntered()
{
    // Enter is ignored while a poll is pending, in the polling modes where the box is read-only,
    // and on an empty box.
    if (m_poll.isActive() || m_input->isReadOnly() || m_input->text().isEmpty())
        return;
    finishWith(m_input->text());
}

void TFBaseVIPRK::finishWith(const QString &cardText)
{
    m_cardText = cardText;
    m_cardRead = true;
    // Timers and reader are stopped before accept, so no tick can fire after the result has been
    // fixed.
    closingSteps();
    accept();
}

void TFBaseVIPRK::blink()
{
    m_promptShown = !m_promptShown;
    // The stylesheet swaps between the red text and a transparent one, so the prompt flashes
    // without changing the layout.
    m_prompt->setStyleSheet(m_promptShown ? PromptStyle : QStringLiteral("color: transparent;"));
}

bool TFBaseVIPRK::closingSteps()
{
    m_poll.stop();
    m_blink.stop();
    m_reader.close();
    return true;
}
