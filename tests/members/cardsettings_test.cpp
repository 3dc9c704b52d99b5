// The settings form where scenarios cannot reach: an installation without its key.

#include "devices/scratchinstallation.h"
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "members/Ubasevipset.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace pk;

TEST(CardSettingsForm, WithoutTheInstallationKeyAPasswordIsNotSaved)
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
    form.findChild<QPushButton *>(QStringLiteral("sbt_Save"))->click();
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.first().text, QStringLiteral("加密函数出错，不可以保存！"));
    EXPECT_EQ(host.boxes.first().title, QStringLiteral("错误"));
    EXPECT_EQ(scratch.db().scalar(QStringLiteral("SELECT COALESCE(DPwd, '') FROM P_VIPSet")).toString(), QString());
}
