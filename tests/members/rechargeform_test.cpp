// The recharge receipt, which a scenario cannot see: the printed page and its template file
// beside the program.

#include "support/testdatabase.h"
#include "support/testhost.h"

#include "members/Ubasevipcz.h"
#include "members/rechargereceipt.h"

#include "core/report/reportsource.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Captures what the designer is opened on: it reads the report the form made active.
class DesignerHost : public test::TestHost
{
public:
    using TestHost::TestHost;
    // Records the active report's template file and content variable at the moment the designer is
    // opened, then lets TestHost record the call as usual.
    void openSystem(const QString &module, QString &param, int a, int b) override
    {
        const report::ActiveReport &active = report::activeReport();
        designedFile = active.templateFile;
        designedContent = active.variables.value(rechargereceipt::ContentVariable);
        TestHost::openSystem(module, param, a, b);
    }
    QString designedFile;
    QString designedContent;
};

class RechargeReceipt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // setSysPath points the program folder at the temporary folder, where the receipt template
        // is written and read. The fixed clock makes the receipt numbers predictable.
        host.setSysPath(folder.path());
        host.setNow(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12)));
        // Card 801 holds 90, the rule gives 10 more on a recharge of 100, and isPrint turns
        // printing on.
        scratch.db().execute(QStringLiteral("INSERT INTO P_VIP (VIP, VType, V_Name, CCIP, UseState, YMoney) "
                                            "VALUES ('801', '储值卡', '甲', 'S801', '使用中', 90)"));
        scratch.db().execute(QStringLiteral("INSERT INTO P_VIPMoneyCL (CLName, CMoney, SMoney) VALUES ('满百送十', 100, 10)"));
        scratch.db().execute(QStringLiteral("UPDATE P_VIPSet SET isPrint = 1, isCZCard = 0"));
    }

    // Recharges card 801 with 100 on a fresh form.
    void recharge()
    {
        TFBaseVIPCZ form;
        recharge(form);
    }
    // Finds the card by its number, enters the amount, then clicks recharge.
    void recharge(TFBaseVIPCZ &form)
    {
        form.setRights(right::All);
        form.show();
        form.findChild<QLineEdit *>(QStringLiteral("edt_VIP"))->setText(QStringLiteral("801"));
        form.findChild<QPushButton *>(QStringLiteral("sbt_Find"))->click();
        form.findChild<QLineEdit *>(QStringLiteral("edt_CMoney"))->setText(QStringLiteral("100"));
        form.findChild<QPushButton *>(QStringLiteral("sbt_CZ"))->click();
    }

    QString templatePath() const { return rechargereceipt::templatePath(folder.path()); }

    QTemporaryDir folder;
    test::ScratchDatabase scratch;
    DesignerHost host{scratch.db()};
};

} // namespace

TEST_F(RechargeReceipt, PrintsTheRechargeLineByLineWithTheFirstLayoutWrittenBesideTheProgram)
{
    // There is no template file yet, so the recharge has to write the default one.
    ASSERT_FALSE(QFile::exists(templatePath()));
    TFBaseVIPCZ form;
    recharge(form);
    if (const QString artifacts = qEnvironmentVariable("PK_ARTIFACTS_DIR"); !artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        form.grab().save(QDir(artifacts).filePath(QStringLiteral("储值卡充值-充值后.png")));
    }
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.first().text, QStringLiteral("充值成功！"));
    ASSERT_EQ(host.printed.size(), 1);
    EXPECT_TRUE(host.printed.first().preview);
    ASSERT_EQ(host.printed.first().pages.size(), 1);
    const QStringList page = host.printed.first().pages.first();
    // The expected lines show 90 before, 100 recharged, 10 given and 200 after. The number is the
    // host clock written as digits from year to second, and the gift line takes that number with
    // -1 appended.
    const QStringList receipt{QStringLiteral("卡号: 801"),          QStringLiteral("时间: 2026-03-04"),
                              QStringLiteral("原来金额: 90.00"),     QStringLiteral("------------------------"),
                              QStringLiteral("编号: 20260304101112"), QStringLiteral("充值金额: 100.00"),
                              QStringLiteral("编号: 20260304101112-1"), QStringLiteral("充值赠送: 10.00"),
                              QStringLiteral("------------------------"), QStringLiteral("卡内金额: 200.00")};
    // The block is found by its first line, so lines before it, such as the title, may vary.
    const qsizetype first = page.indexOf(receipt.first());
    ASSERT_GE(first, 0) << page.join(u'|').toStdString();
    EXPECT_EQ(page.mid(first, receipt.size()), receipt) << "one printed line per line of the recharge";
    EXPECT_TRUE(page.contains(QStringLiteral("储值卡充值单")));

    QString error;
    const std::optional<report::ReportTemplate> written = report::ReportTemplate::fromFile(templatePath(), &error);
    ASSERT_TRUE(written) << error.toStdString();
    // The written file must equal the default template once both are turned into blobs.
    EXPECT_EQ(written->toBlob(), rechargereceipt::defaultTemplate().toBlob());
}

TEST_F(RechargeReceipt, ALayoutOfTheFileIsUsedAndAnUnreadableOneIsReportedAfterTheRecharge)
{
    report::ReportTemplate own;
    own.name = QStringLiteral("本店格式");
    own.header = {report::TextLine{QStringLiteral("本店充值凭条")}};
    own.fields = {report::TextLine{QStringLiteral("[PrintContent]")}};
    // Saving a template of our own at the template path makes the recharge print with it instead
    // of the default.
    ASSERT_TRUE(own.toFile(templatePath(), nullptr));
    recharge();
    ASSERT_EQ(host.printed.size(), 1);
    EXPECT_EQ(host.printed.first().pages.first().first(), QStringLiteral("本店充值凭条"));
    EXPECT_FALSE(host.printed.first().pages.first().contains(QStringLiteral("储值卡充值单")));

    // Overwriting the file with text that is not a template makes it unreadable.
    QFile broken(templatePath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a template");
    broken.close();
    host.boxes.clear();
    recharge();
    // printed still holds only the first recharge's print, so the second recharge printed nothing.
    EXPECT_EQ(host.printed.size(), 1) << "nothing printed";
    ASSERT_EQ(host.boxes.size(), 2);
    EXPECT_EQ(host.boxes.at(0).text, QStringLiteral("充值成功！")) << "the recharge stands";
    EXPECT_TRUE(host.boxes.at(1).text.startsWith(QStringLiteral("充值单格式文件不能使用："))) << host.boxes.at(1).text.toStdString();
    // Two 充值 rows show both recharges were stored, including the one whose receipt failed.
    EXPECT_EQ(scratch.db().scalar(QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney WHERE CZTT = '充值'")).toInt(), 2);
}

TEST_F(RechargeReceipt, TheDesignerOpensOnTheFileWithASampleRecharge)
{
    TFBaseVIPCZ form;
    form.setRights(right::All);
    form.show();
    // The design button opens the designer through the host's openSystem, which DesignerHost
    // captures.
    form.findChild<QPushButton *>(QStringLiteral("sbt_Design"))->click();
    ASSERT_EQ(host.systemCalls.size(), 1);
    EXPECT_EQ(host.systemCalls.first().module, QStringLiteral("TFBasePrintModal"));
    EXPECT_EQ(host.designedFile, templatePath());
    EXPECT_TRUE(QFile::exists(templatePath())) << "the designer starts from the first layout";
    // The sample content ends each line with \r.
    for (const char *line : {"原来金额: 90.00\r", "充值金额: 100.00\r", "充值赠送: 10.00\r", "卡内金额: 190.00\r"})
        EXPECT_TRUE(host.designedContent.contains(QString::fromUtf8(line))) << line;
}
