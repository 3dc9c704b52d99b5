// The settings form where scenarios cannot reach: an installation without its key.

#include "devices/scratchinstallation.h"
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "members/Ubasevipset.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace pk;

TEST(CardSettingsForm, WithoutTheInstallationKeyAPasswordIsNotSaved)
{
    // Key::None sets up an installation without its key, so the encryption that saving the
    // password needs fails.
    test::ScratchInstallation installation(test::ScratchInstallation::Key::None);
    test::ScratchDatabase scratch;
    test::TestHost host(scratch.db());
    TFBaseVIPSet form;
    // With every right granted, the save reaches the encryption step instead of stopping at a
    // rights check.
    form.setRights(right::All);
    form.show();
    auto *password = form.findChild<QLineEdit *>(QStringLiteral("edt_DPwd"));
    ASSERT_NE(password, nullptr);
    QTest::keyClicks(password, QStringLiteral("s3cret"));
    // Triggering the save action saves at once, with no question box before it.
    form.findChild<QAction *>(QStringLiteral("sbt_Save"))->trigger();
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.first().text, QStringLiteral("加密函数出错，不可以保存！"));
    EXPECT_EQ(host.boxes.first().title, QStringLiteral("错误"));
    // COALESCE turns a NULL DPwd into empty text, so the check passes whether nothing or an empty
    // value was stored.
    EXPECT_EQ(scratch.db().scalar(QStringLiteral("SELECT COALESCE(DPwd, '') FROM P_VIPSet")).toString(), QString());
}

// Closing with a typed password asks about it; a save refused keeps the form and the password
// on screen, and answering no drops it.
TEST(CardSettingsForm, ClosingWithAPasswordThatCannotBeSavedKeepsTheForm)
{
    test::ScratchInstallation installation(test::ScratchInstallation::Key::None);
    test::ScratchDatabase scratch;
    test::TestHost host(scratch.db());
    TFBaseVIPSet form;
    form.setRights(right::All);
    form.show();
    auto *password = form.findChild<QLineEdit *>(QStringLiteral("edt_DPwd"));
    ASSERT_NE(password, nullptr);
    QTest::keyClicks(password, QStringLiteral("s3cret"));

    // Question boxes take their answers from this queue in order; true answers yes to saving.
    host.answers.enqueue(true);
    // close returns false because the save failed, so the form stays open and keeps the typed
    // text.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(host.boxes.size(), 2);
    EXPECT_EQ(host.boxes.at(0).kind, test::TestHost::Box::Kind::Question);
    EXPECT_EQ(host.boxes.at(0).text, QStringLiteral("数据修改还没有保存，保存吗？"));
    EXPECT_EQ(host.boxes.at(1).text, QStringLiteral("加密函数出错，不可以保存！"));
    EXPECT_EQ(password->text(), QStringLiteral("s3cret"));

    // Answering no closes without saving and adds just the question box.
    host.answers.enqueue(false);
    EXPECT_TRUE(form.close());
    EXPECT_EQ(host.boxes.size(), 3);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(scratch.db().scalar(QStringLiteral("SELECT COALESCE(DPwd, '') FROM P_VIPSet")).toString(), QString());
}
