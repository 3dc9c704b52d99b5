/*
 * Tests the two dispatch functions that turn a form class name into a form. dispatchOpenBase shows
 * a form from a modal table and destroys it before it returns; dispatchOpenFrmBase shows a
 * non-modal window and returns it. SampleForm counts its creations and keeps a guarded pointer to
 * the latest one, so each test can see whether a form was made and what the entry's prepare step
 * handed it. The TestHost supplies rights per class and denied names, and records message boxes.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "entry/formregistry.h"
#include "framework/tfbase.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pk;

namespace {

class SampleForm : public TFBase
{
public:
    // created is reset in SetUp so that each test counts from zero. last is a QPointer, so it
    // turns null once the form is destroyed, which the tests use to detect destruction.
    static inline int created = 0;
    static inline QPointer<SampleForm> last;
    int arg = -1;
    QString text1;
    SampleForm()
    {
        ++created;
        last = this;
    }
};

// Builds an entry whose create makes a SampleForm and whose prepare copies the given arg and text
// into it; withoutRights marks an entry opened without the user's rights.
FormEntry sample(const QString &name, bool withoutRights = false)
{
    FormEntry entry;
    entry.className = name;
    entry.caption = name;
    entry.create = [] { return new SampleForm; };
    // The casts hold only because create in this entry always makes a SampleForm.
    entry.prepare = [](TFBase *form, int arg, const QString &text1) {
        static_cast<SampleForm *>(form)->arg = arg;
        static_cast<SampleForm *>(form)->text1 = text1;
    };
    entry.withoutRights = withoutRights;
    return entry;
}

class DispatchTest : public ::testing::Test
{
protected:
    void SetUp() override { SampleForm::created = 0; }

    test::ScratchDatabase scratch;
    test::TestHost host{scratch.db()};
    // modal holds dialogs only and windows holds window forms, one of which (TFWarnings) is opened
    // without rights; each name is looked up only in the table passed.
    const FormTable modal{sample(QStringLiteral("TFDialogA")), sample(QStringLiteral("TFDialogB"))};
    const FormTable windows{sample(QStringLiteral("TFWindowA")), sample(QStringLiteral("TFWarnings"), true)};
};

} // namespace

TEST_F(DispatchTest, OpenBaseShowsTheFormModallyWithTheUsersRightsAndDestroysIt)
{
    host.rightsByClass.insert(QStringLiteral("TFDialogB"), right::Add | right::Print);
    bool wasModal = false;
    int rightsSeen = 0;
    int argSeen = 0;
    // The modal form runs its own event loop inside dispatchOpenBase, so the checks are queued
    // with a zero timer and run once that loop is going. Closing the form ends the loop and lets
    // the call return.
    QTimer::singleShot(0, [&] {
        QWidget *active = QApplication::activeModalWidget();
        wasModal = active == SampleForm::last && active->isVisible();
        rightsSeen = SampleForm::last->rights();
        argSeen = SampleForm::last->arg;
        SampleForm::last->close();
    });
    QString result = QStringLiteral("untouched");
    // The 7 reaches prepare as arg, and the rights come from rightsByClass for this class.
    dispatchOpenBase(modal, QStringLiteral("TFDialogB"), result, 0, 7);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(rightsSeen, right::Add | right::Print);
    EXPECT_EQ(argSeen, 7);
    // result is left as it was by this form.
    EXPECT_EQ(result, QStringLiteral("untouched"));
    EXPECT_TRUE(SampleForm::last.isNull()) << "destroyed before the call returns";
}

TEST_F(DispatchTest, RefusedOrUnknownNamesCreateNothing)
{
    QString result;
    host.denied.insert(QStringLiteral("TFDialogA"));
    dispatchOpenBase(modal, QStringLiteral("TFDialogA"), result, 0, 0);
    dispatchOpenBase(modal, QStringLiteral("tfdialoga"), result, 0, 0); // names compare case-sensitively
    dispatchOpenBase(modal, QStringLiteral("TFWindowA"), result, 0, 0);  // a window-style form is not in this table
    EXPECT_EQ(SampleForm::created, 0);

    host.denied.insert(QStringLiteral("TFWindowA"));
    // Neither a denied name nor a name present only in the modal table gives a window.
    EXPECT_EQ(dispatchOpenFrmBase(windows, QStringLiteral("TFWindowA"), QString(), QString(), 0, 3), nullptr);
    EXPECT_EQ(dispatchOpenFrmBase(windows, QStringLiteral("TFDialogA"), QString(), QString(), 0, 3), nullptr);
    EXPECT_EQ(SampleForm::created, 0);
    // Refusals are silent: no box reaches the host for any of the five calls.
    EXPECT_TRUE(host.boxes.isEmpty());
}

TEST_F(DispatchTest, OpenFrmBaseShowsAChildWindowWithItsTagThatFreesItself)
{
    host.rightsByClass.insert(QStringLiteral("TFWindowA"), right::Find);
    // The 42 becomes the window's tag, and the first text argument reaches prepare as text1.
    QWidget *window = dispatchOpenFrmBase(windows, QStringLiteral("TFWindowA"), QStringLiteral("参数"), QString(), 0, 42);
    ASSERT_NE(window, nullptr);
    QPointer<SampleForm> form = SampleForm::last;
    EXPECT_EQ(window, form.data());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->tag(), 42);
    EXPECT_EQ(form->rights(), right::Find);
    EXPECT_EQ(form->text1, QStringLiteral("参数"));
    form->close();
    // Closing this form leads to a deferred delete; sending the posted DeferredDelete events
    // carries it out so the QPointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(DispatchTest, TheWarningFormWith999ShowsOnlyWhenItHasSomethingToSay)
{
    // A copy of the table, so the callback is set on the warnings entry (index 1) without touching
    // the fixture's table.
    FormTable table = windows;
    bool anything = false;
    // For arg 999 the callback decides whether the form shows; the captured flag lets the test
    // switch its answer between calls.
    table[1].showOnlyWhenNeeded = [&anything](TFBase *) { return anything; };

    // With 999 and nothing to say, the form is made and returned but not shown; the posted deletes
    // are flushed before the next call.
    QWidget *quiet = dispatchOpenFrmBase(table, QStringLiteral("TFWarnings"), QString(), QString(), 999, 5);
    ASSERT_NE(quiet, nullptr) << "the form is returned even when it closes at once";
    EXPECT_FALSE(quiet->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    anything = true;
    QWidget *shown = dispatchOpenFrmBase(table, QStringLiteral("TFWarnings"), QString(), QString(), 999, 5);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(static_cast<TFBase *>(shown)->tag(), 0) << "no rights and no tag are set on this form";
    EXPECT_EQ(static_cast<TFBase *>(shown)->rights(), 0);
    shown->close();

    anything = false;
    // With arg 0 the callback is not consulted, so the form shows even though the flag is false.
    QWidget *plain = dispatchOpenFrmBase(table, QStringLiteral("TFWarnings"), QString(), QString(), 0, 5);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isVisible()) << "any other value simply shows the form";
    plain->close();
}
