// The swipe dialog where scenarios cannot reach: a missing reader library, the blinking
// prompt, the IC cards' password.

#include "devices/scratchinstallation.h"
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "devices/simulatedcard.h"
#include "members/Ubaseviprk.h"
#include "services/members/devicelibraries.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pk;

namespace {

struct Step
{
    // A Step's act runs on the dialog at that many milliseconds after opening, if the dialog is
    // then the active modal widget.
    int at; // milliseconds after the dialog opened
    std::function<void(TFBaseVIPRK &)> act;
};

// Shows the swipe dialog and runs the steps with it, inside its own event loop.
std::optional<QString> swipe(const QList<Step> &steps)
{
    // The steps end with this call, whether they ran or not.
    QObject stepsContext;
    for (const Step &step : steps) {
        // The step does nothing when the active modal widget at that moment is not the swipe
        // dialog.
        QTimer::singleShot(step.at, &stepsContext, [act = step.act] {
            if (auto *dialog = qobject_cast<TFBaseVIPRK *>(QApplication::activeModalWidget()))
                act(*dialog);
        });
    }
    // Whatever the steps leave, the dialog ends.
    QTimer::singleShot(5000, &stepsContext, [] {
        if (auto *dialog = qobject_cast<TFBaseVIPRK *>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the dialog was still open";
            dialog->close();
        }
    });
    // readCard runs the dialog as the active modal widget, so the timers fire inside its event
    // loop. An empty optional means no card was read.
    return TFBaseVIPRK::readCard();
}

QString status(TFBaseVIPRK &dialog)
{
    // Reads the dialog's status label, found by its object name.
    return dialog.findChild<QLabel *>(QStringLiteral("StatusBar1"))->text();
}

class SwipeDialog : public ::testing::Test
{
protected:
    test::ScratchInstallation installation;
    test::ScratchDatabase scratch;
    test::TestHost host{scratch.db()};

    void settings(const QString &assignments, const QVariantList &values = {})
    {
        // Appends the assignments to an UPDATE of P_VIPSet, binding values to any ? placeholders
        // in order.
        scratch.db().execute(QStringLiteral("UPDATE P_VIPSet SET ") + assignments, values);
    }
};

} // namespace

TEST_F(SwipeDialog, WithoutTheReaderLibraryItWaitsUntilClosed)
{
    settings(QStringLiteral("CarType = 'Varden', CarPort = 0, CarT = 9"));
    devices::SimulatedCard::present(QStringLiteral("20261212"));
    QTemporaryDir noLibraries;
    // PK_DEVICE_DIR points at an empty folder, so no reader library is found. It is unset right
    // after the swipe.
    qputenv("PK_DEVICE_DIR", QFile::encodeName(noLibraries.path()));
    bool waited = false;
    // At 1200 ms the dialog must still be open with an empty status line; Escape then closes it.
    const std::optional<QString> card = swipe({{1200, [&](TFBaseVIPRK &dialog) {
                                                    waited = dialog.isVisible() && status(dialog).isEmpty();
                                                    QTest::keyClick(&dialog, Qt::Key_Escape);
                                                }}});
    qunsetenv("PK_DEVICE_DIR");
    EXPECT_TRUE(waited);
    EXPECT_FALSE(card.has_value());
    EXPECT_TRUE(host.boxes.isEmpty()) << "no message: the dialog only waits";
}

TEST_F(SwipeDialog, ThePromptBlinksEveryHalfSecond)
{
    QList<bool> shown;
    auto look = [&shown](TFBaseVIPRK &dialog) {
        // The prompt counts as hidden when its style sheet mentions transparent.
        shown << !dialog.findChild<QLabel *>(QStringLiteral("lbl_Prompt"))->styleSheet().contains(QStringLiteral("transparent"));
    };
    // Looks at 100, 650 and 1150 ms. A half-second blink gives shown, hidden, shown.
    swipe({{100, look}, {650, look}, {1150, look}, {1200, [](TFBaseVIPRK &dialog) { dialog.close(); }}});
    EXPECT_EQ(shown, (QList<bool>{true, false, true}));
    if (const QString artifacts = qEnvironmentVariable("PK_ARTIFACTS_DIR"); !artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        swipe({{100, [&artifacts](TFBaseVIPRK &dialog) {
                    dialog.findChild<QLineEdit *>(QStringLiteral("edt_Card"))->setText(QStringLiteral("8801"));
                    dialog.grab().save(QDir(artifacts).filePath(QStringLiteral("请刷卡.png")));
                    dialog.close();
                }}});
    }
}

TEST_F(SwipeDialog, AnIcCardOpensOnlyWithTheCardPasswordOfTheSettings)
{
    // The settings hold 123456 in encrypted form, while the first card presented carries 654321.
    settings(QStringLiteral("CarType = 'IC卡', CardPWD = ?"), {*zdhmm::EncrypKeydll(QStringLiteral("123456"))});
    host.cardReader().present(QStringLiteral("20261212093000"), QStringLiteral("654321"));
    bool waitedForTheRightCard = false;
    // At 1200 ms the dialog must still be waiting. The card is then presented with the right
    // password, and it is read.
    const std::optional<QString> card = swipe({{1200, [&](TFBaseVIPRK &dialog) {
                                                    waitedForTheRightCard = dialog.isVisible();
                                                    host.cardReader().present(QStringLiteral("20261212093000"), QStringLiteral("123456"));
                                                }}});
    EXPECT_TRUE(waitedForTheRightCard) << "a card with another password is no card";
    EXPECT_EQ(card, QStringLiteral("20261212093000"));
}

TEST_F(SwipeDialog, ACardPasswordThatCannotBeTurnedBackReadsNoCard)
{
    // The stored card password is one the decryption cannot turn back.
    settings(QStringLiteral("CarType = 'IC卡', CardPWD = 'v1$AAAA'"));
    host.cardReader().present(QStringLiteral("20261212093000"));
    QString seen;
    const std::optional<QString> card = swipe({{800, [&](TFBaseVIPRK &dialog) {
                                                   seen = status(dialog);
                                                   dialog.close();
                                               }}});
    // By 800 ms the status shows the encryption error, and closing returns no card.
    EXPECT_EQ(seen, QStringLiteral("加密函数出错，无法读卡"));
    EXPECT_FALSE(card.has_value());
}
