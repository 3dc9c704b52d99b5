// The template designer opened on a form's one template file rather than its templates of
// B_Report.

#include "support/testdatabase.h"
#include "support/testhost.h"

#include "printdialogs.h"

#include "core/report/reportsource.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;

TEST(ReportDesignerOnAFile, EditsAndSavesThatFileOnly)
{
    test::ScratchDatabase scratch;
    test::TestHost host(scratch.db());
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Data/单据.frf"));
    report::ReportTemplate receipt;
    receipt.name = QStringLiteral("单据");
    receipt.fields = {report::TextLine{QStringLiteral("[Content]")}};
    ASSERT_TRUE(receipt.toFile(path, nullptr));

    static const report::DatasetReportSource noRows(nullptr);
    const report::ActiveReportScope scope({&noRows, QStringLiteral("单据"), QStringLiteral("TFSomeForm"), path,
                                           {{QStringLiteral("Content"), QStringLiteral("第一行\r第二行\r")}}});
    ReportDesignerDialog designer(host, QStringLiteral("TFSomeForm"));
    designer.show();
    EXPECT_FALSE(designer.findChild<QListWidget *>()->isVisible()) << "one file: no templates to choose";
    auto *name = designer.findChild<QLineEdit *>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("单据"));
    if (const QString artifacts = qEnvironmentVariable("PK_ARTIFACTS_DIR"); !artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        designer.grab().save(QDir(artifacts).filePath(QStringLiteral("designer-file.png")));
    }

    name->setText(QStringLiteral("本店单据"));
    for (QPushButton *button : designer.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("保存"))
            button->click();
    }
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.first().text, QStringLiteral("保存报表成功！"));
    QString error;
    const std::optional<report::ReportTemplate> saved = report::ReportTemplate::fromFile(path, &error);
    ASSERT_TRUE(saved) << error.toStdString();
    EXPECT_EQ(saved->name, QStringLiteral("本店单据"));
    EXPECT_EQ(saved->fields.size(), 1);
    EXPECT_EQ(scratch.db().scalar(QStringLiteral("SELECT COUNT(*) FROM B_Report WHERE fm_Name = 'TFSomeForm'")).toInt(), 0);
}
