/*
 * Tests TFBaseDZCSet, the scale settings form, over a scratch database and a temporary system
 * folder that holds the separate layout database. openForm builds a new form each time, so the
 * form reads whatever is stored. choose and type change widgets and then emit the signals a user's
 * action would, since the form reacts to those. Cases cover showing the layout page with the
 * custom type, save validation, the single unsaved-changes question at close, the test export and
 * a damaged layout file.
 */
#include "scalestesting.h"

#include "support/testdatabase.h"
#include "support/testhost.h"

#include "scales/Ubasedzcout.h"
#include "scales/Ubasedzcset.h"

#include "core/database.h"
#include "core/scales/scalesettings.h"
#include "services/scales/scaleformatdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;

namespace {

const QString Saved = QStringLiteral("保存设置成功！");

class ScaleSettingsFormTest : public ::testing::Test
{
protected:
    // The layout database at ScaleFormatDatabase::RelativePath is created under this folder.
    void SetUp() override { host.setSysPath(folder.path()); }

    std::unique_ptr<TFBaseDZCSet> openForm()
    {
        auto form = std::make_unique<TFBaseDZCSet>();
        form->setRights(right::All);
        form->show();
        return form;
    }

    template <typename Widget>
    static Widget *child(QWidget *form, const QString &name)
    {
        auto *w = form->findChild<Widget *>(name);
        // Uses EXPECT rather than ASSERT because googletest's ASSERT macros need a function
        // returning void.
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    static void choose(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // signal is emitted by hand.
        Q_EMIT combo->activated(index);
    }

    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        // Likewise, setText never emits textEdited.
        Q_EMIT edit->textEdited(text);
    }

    static bool formatPageShown(QWidget *form)
    {
        auto *pages = child<QTabWidget>(form, QStringLiteral("PageControl1"));
        // Tab 1 is the layout page.
        return pages->isTabVisible(1);
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const test::TestHost::Box &box : host.boxes)
            texts << box.text;
        return texts;
    }

    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host{db};
    QTemporaryDir folder;
};

} // namespace

TEST_F(ScaleSettingsFormTest, TheLayoutPageGoesWithTheScaleType)
{
    auto form = openForm();
    EXPECT_FALSE(formatPageShown(form.get()));
    auto *scaleType = child<QComboBox>(form.get(), QStringLiteral("com_DZC"));
    choose(scaleType, QStringLiteral("自定义"));
    EXPECT_TRUE(formatPageShown(form.get())) << "at once, before any save";
    // Leaving the layout tab current when the type changes checks that a current tab is hidden
    // too.
    child<QTabWidget>(form.get(), QStringLiteral("PageControl1"))->setCurrentIndex(1);
    choose(scaleType, QStringLiteral("大华"));
    EXPECT_FALSE(formatPageShown(form.get()));

    // A form opened on a stored "自定义" shows the page from the start.
    db.execute(QStringLiteral("UPDATE B_DZCSet SET DZC = '自定义'"));
    // The second form is a temporary destroyed at the end of the statement, and opening it also
    // creates the layout database file.
    EXPECT_TRUE(formatPageShown(openForm().get()));
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(ScaleFormatDatabase::RelativePath)));
}

TEST_F(ScaleSettingsFormTest, SavingTheSettingsChecksThePositionsAndSetsTheCodeLength)
{
    auto form = openForm();
    EXPECT_TRUE(form->sbt_SaveClick());
    EXPECT_TRUE(host.boxes.isEmpty()) << "nothing changed, nothing said";

    type(child<QLineEdit>(form.get(), QStringLiteral("edt_GBegin")), QString());
    EXPECT_FALSE(form->sbt_SaveClick());
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("商品编号位从 不可以为空！"));
    EXPECT_EQ(host.boxes.last().title, QStringLiteral("提示"));

    type(child<QLineEdit>(form.get(), QStringLiteral("edt_GBegin")), QStringLiteral("2"));
    // The typed length 9 does not survive: the save derives the code length from the positions and
    // writes 6 back into edt_iLen.
    type(child<QLineEdit>(form.get(), QStringLiteral("edt_iLen")), QStringLiteral("9"));
    EXPECT_TRUE(form->sbt_SaveClick());
    EXPECT_EQ(host.boxes.last().text, Saved);
    EXPECT_EQ(ScaleSettings::read(db)->codeLength, 6) << "from positions 2 to 7";
    EXPECT_EQ(child<QLineEdit>(form.get(), QStringLiteral("edt_iLen"))->text(), QStringLiteral("6"));
}

TEST_F(ScaleSettingsFormTest, ClosingAsksOnceAboutTheSettingsAndTheLayout)
{
    db.execute(QStringLiteral("UPDATE B_DZCSet SET DZC = '自定义'"));
    auto form = openForm();
    // cb_isSel2 belongs to the layout and edt_Prex to the settings, so one close covers both kinds
    // of change.
    child<QCheckBox>(form.get(), QStringLiteral("cb_isSel2"))->setChecked(false);
    type(child<QLineEdit>(form.get(), QStringLiteral("edt_Prex")), QStringLiteral("21"));
    host.answers.enqueue(false);
    form->close();
    EXPECT_EQ(boxTexts(), QStringList{Document::UnsavedQuestion});
    // Answering no drops both changes, so the prefix keeps its stored value 2.
    EXPECT_EQ(ScaleSettings::read(db)->prefix, QStringLiteral("2"));

    form = openForm();
    EXPECT_TRUE(child<QCheckBox>(form.get(), QStringLiteral("cb_isSel2"))->isChecked()) << "the dropped change is gone";
    child<QCheckBox>(form.get(), QStringLiteral("cb_isSel2"))->setChecked(false);
    type(child<QLineEdit>(form.get(), QStringLiteral("edt_Title")), QStringLiteral("秤B"));
    type(child<QLineEdit>(form.get(), QStringLiteral("edt_Prex")), QStringLiteral("21"));
    host.answers.enqueue(true);
    form->close();
    // mid(1) skips the first close's question; this close again asks once and then saves.
    EXPECT_EQ(boxTexts().mid(1), (QStringList{Document::UnsavedQuestion, Saved}));
    EXPECT_EQ(ScaleSettings::read(db)->prefix, QStringLiteral("21"));
    const UserPluLayout layout = ScaleFormatDatabase::openIn(folder.path()).database->layout();
    EXPECT_EQ(layout.title, QStringLiteral("秤B"));
    // cb_isSel2 corresponds to fields index 1 in the saved layout.
    EXPECT_FALSE(layout.fields.at(1).selected);
}

TEST_F(ScaleSettingsFormTest, TheTestExportWritesEveryFreshGoodsItemInTheLayoutOnScreen)
{
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0003', '生鲜', 1, '30')"));
    // 苹果 is in use, 雪梨 is stopped and 可乐 has GG_ID 0. The expected output holds only the first
    // two, so the test export includes stopped goods.
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_BarCode, G_Unit, TypeID, G_Price, G_SalePrice, G_PArea, GG_ID, isStop) VALUES "
                              "('3000001', '苹果', '2000001', '千克', '0003', 1, 12.5, '烟台', 1, 0), "
                              "('3000002', '雪梨', '2000002', '千克', '0003', 1, 3, '砀山', 1, 1), "
                              "('1000001', '可乐', '690', '瓶', '0003', 1, 2.5, '', 0, 0)"));
    db.execute(QStringLiteral("UPDATE B_DZCSet SET DZC = '自定义'"));
    auto form = openForm();
    // Not saved: the test uses the layout as it stands.
    choose(child<QComboBox>(form.get(), QStringLiteral("com_FieldTitle5")), QStringLiteral("产地"));
    child<QCheckBox>(form.get(), QStringLiteral("cb_isSel5"))->setChecked(true);
    type(child<QLineEdit>(form.get(), QStringLiteral("edt_FLen5")), QStringLiteral("4"));
    // Field 5 pads to length 4 with an underscore, and 烟台 is two characters plus two pads, so the
    // length counts characters. edt_FV4 puts a semicolon after field 4, the price.
    type(child<QLineEdit>(form.get(), QStringLiteral("edt_KV5")), QStringLiteral("_"));
    type(child<QLineEdit>(form.get(), QStringLiteral("edt_FV4")), QStringLiteral(";"));

    const QString path = QDir(folder.path()).filePath(QStringLiteral("test.prn"));
    test::whenShown<TFBaseDZCOut>([&](TFBaseDZCOut *out) {
        host.files.enqueue(FileChoice{path, 1});
        out->sbt_OutClick();
        out->close();
    });
    // Opens TFBaseDZCOut modally, and the callback above exports and closes it.
    form->sbt_TestClick();
    EXPECT_EQ(test::fileBytes(path), test::gbk(QStringLiteral("0001,2000001,苹果,12.50;烟台__\r\n0002,2000002,雪梨,3.00;砀山__\r\n")));
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("导出资料成功 路径") + path);
}

TEST_F(ScaleSettingsFormTest, AnUnreadableFormatFileIsReportedAndTheSettingsStillWork)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("DZC")));
    // Writes garbage where the layout database is expected.
    QFile damaged(QDir(folder.path()).filePath(ScaleFormatDatabase::RelativePath));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a database at all");
    damaged.close();
    db.execute(QStringLiteral("UPDATE B_DZCSet SET DZC = '自定义'"));
    auto form = openForm();
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_TRUE(host.boxes.last().text.startsWith(ScaleFormatDatabase::Unreadable));
    // The layout page is disabled rather than hidden.
    EXPECT_FALSE(child<QTabWidget>(form.get(), QStringLiteral("PageControl1"))->widget(1)->isEnabled());

    choose(child<QComboBox>(form.get(), QStringLiteral("com_DZC")), QStringLiteral("托利多"));
    EXPECT_TRUE(form->sbt_SaveClick());
    EXPECT_EQ(ScaleSettings::read(db)->scaleType, QStringLiteral("托利多"));
    // Saving the other settings leaves the damaged file byte for byte as it was.
    EXPECT_EQ(test::fileBytes(damaged.fileName()), QByteArray("not a database at all"));
}
