/*
 * Drives a TFBaseInf record editor over the B_Bank table in a scratch database, with a TestHost
 * that logs actions, records the message boxes shown and hands out queued yes/no answers. The
 * fixture inserts two accounts, grants every right, opens the query and shows the editor, then
 * finds its previous and next buttons by object name. The tests call the editor's click handlers
 * directly and check the current row, the button states, the boxes shown and what reached the
 * database.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "framework/tfbaseinf.h"
#include "host/hostservices.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// An editor stepping through every account, with a required code as a direct child.
class AccountEditor : public TFBaseInf
{
public:
    AccountEditor()
    {
        setRecord(QStringLiteral("B_Bank"), QStringLiteral("B_ID"), QStringLiteral("帐户"));
        // Both edits bind to m_query by field name and are parented to the editor, so findChild
        // can reach them; the tooltip 编号 is the label that the empty-field message in the second
        // test quotes.
        code = new DBEdit(&m_query, QStringLiteral("B_ID"), this);
        code->setProperty("Tag", 999);
        code->setToolTip(QStringLiteral("编号"));
        name = new DBEdit(&m_query, QStringLiteral("B_Name"), this);
        body()->addWidget(code);
        body()->addWidget(name);
    }
    // Ordering by B_ID gives the row order the stepping test depends on: the row already in the
    // scratch database, 001, then 002 and 003.
    void OpenData() override { m_query.open(QStringLiteral("SELECT * FROM B_Bank ORDER BY B_ID")); }

    DBEdit *code;
    DBEdit *name;
};

// Members are built in declaration order: the scratch database, then the host that wraps it, then
// the editor, so the editor is constructed against both.
class RecordEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the row already present this makes three accounts, which is where the count checks
        // in the second test start.
        db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name) VALUES ('002', '工商银行'), ('003', '农业银行')"));
        editor.setRights(right::All);
        editor.OpenData();
        editor.show();
        // Both pointers stay null if no child carries that object name.
        previous = editor.findChild<QToolButton *>(QStringLiteral("bt_Pro"));
        next = editor.findChild<QToolButton *>(QStringLiteral("bt_Next"));
    }

    int cancels() const
    {
        // Counts log entries whose action is 5, which the first test reads as cancels; after its
        // first move the count is 1.
        return int(std::count_if(host.log.begin(), host.log.end(), [](const auto &e) { return e.action == 5; }));
    }

    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host{db};
    AccountEditor editor;
    QToolButton *previous = nullptr;
    QToolButton *next = nullptr;
};

} // namespace

TEST_F(RecordEditorTest, StepsThroughTheRowsAskingAboutChanges)
{
    // Once the editor is open the first logged entry has action 0, and on the first row only the
    // next button is enabled.
    EXPECT_EQ(host.log.first().action, 0);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    // Nothing changed: moving on still records a cancel.
    editor.sbt_NextClick();
    EXPECT_EQ(editor.query()->value(u"B_ID").toString(), QStringLiteral("002"));
    EXPECT_EQ(cancels(), 1);
    editor.sbt_NextClick();
    EXPECT_EQ(editor.query()->value(u"B_ID").toString(), QStringLiteral("003"));
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    editor.sbt_NextClick(); // the last row: no move
    EXPECT_EQ(editor.query()->value(u"B_ID").toString(), QStringLiteral("003"));

    // A change: Yes saves it before moving back.
    editor.query()->setValue(u"B_Name", QStringLiteral("农业银行城东支行"));
    // The queued true answers the save question raised by the pending change, so the last two
    // boxes are that question and the success note.
    host.answers.enqueue(true);
    editor.sbt_ProClick();
    ASSERT_GE(host.boxes.size(), 2);
    EXPECT_EQ(host.boxes.at(host.boxes.size() - 2).text, QStringLiteral("数据修改还没有保存，保存吗？"));
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("保存数据成功"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT B_Name FROM B_Bank WHERE B_ID = '003'")).toString(), QStringLiteral("农业银行城东支行"));
    EXPECT_EQ(editor.query()->value(u"B_ID").toString(), QStringLiteral("002"));
    EXPECT_TRUE(editor.isSaved());

    // No drops it.
    editor.query()->setValue(u"B_Name", QStringLiteral("工行"));
    host.answers.enqueue(false);
    editor.sbt_ProClick();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT B_Name FROM B_Bank WHERE B_ID = '002'")).toString(), QStringLiteral("工商银行"));
    // Answering false drops the edit but still moves back, landing on 001, the row that sorts
    // before 002.
    EXPECT_EQ(editor.query()->value(u"B_ID").toString(), QStringLiteral("001"));
    // Any failures the host collected are printed with the assertion.
    EXPECT_TRUE(host.failures.isEmpty()) << host.failures.join(u'\n').toStdString();
}

TEST_F(RecordEditorTest, NewRowsGetACodeAndSaveChecksTheirFields)
{
    editor.pm_AddClick();
    // The new row's code follows the highest existing code, 003, so it reads 004.
    EXPECT_EQ(editor.query()->value(u"B_ID").toString(), QStringLiteral("004"));
    EXPECT_EQ(host.log.last().action, 1);

    // A required field empty: the frame's message, nothing written.
    editor.query()->setValue(u"B_ID", QVariant());
    editor.query()->setValue(u"B_Name", QStringLiteral("建设银行"));
    editor.pm_SaveClick();
    // The message quotes the tooltip of the edit bound to the empty field, and the count stays at
    // the three rows from SetUp.
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("编号 内容不能为空！请检查！"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Bank")).toInt(), 3);

    // The code of an existing row is refused by the database's rule, in the user's words.
    editor.query()->setValue(u"B_ID", QStringLiteral("002"));
    editor.pm_SaveClick();
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("编号---重复！ 请重新输入！！！"));

    editor.query()->setValue(u"B_ID", QStringLiteral("004"));
    editor.pm_SaveClick();
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("保存数据成功"));
    // Saving the row with code 004 leaves exactly one Dit_AutoID entry for that code.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Dit_AutoID WHERE Code = '004'")).toInt(), 1);

    // Without the save right the command writes nothing.
    editor.setRights(right::All & ~right::Save);
    editor.query()->setValue(u"B_Name", QStringLiteral("建行"));
    editor.findChild<QAction *>(QStringLiteral("sbt_Save"))->trigger();
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("您没有此项操作的权限！"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT B_Name FROM B_Bank WHERE B_ID = '004'")).toString(), QStringLiteral("建设银行"));
}
