/*
 * Drives the cashier editing form, TFBaseDEditPOSOperator, over a scratch database seeded with
 * four operator rows, checking that its fourteen right boxes mirror each row's RightValue and that
 * granting edits and saves it. shownRights folds the ticked boxes back into a bit mask, with box i
 * as bit i, so expectations compare plain integers with the stored column. Messages the form
 * raises are captured in host.boxes, and the tests click buttons found by object name.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "pos/Ubasededitposoperator.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace pk;

namespace {

class CashierFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Row 02 holds all fourteen bits, 2^14 − 1 = 16383, and row 04 holds 16382, the same mask
        // less bit 0.
        scratch.db().execute(QStringLiteral("INSERT INTO P_Operator (ID, O_Name, is_Master, RightValue) VALUES "
                                            "('01', '甲', 0, 0), ('02', '乙', 1, 16383), ('03', '丙', 0, 8201), ('04', '丁', 0, 16382)"));
        form.setRights(right::All);
        form.show();
    }

    // The rights the boxes show, as a bit mask.
    int shownRights() const
    {
        int rights = 0;
        // Box 0 stands for value 1 and box 13 for 8192, so the loop rebuilds the same mask the
        // RightValue column stores.
        for (int bit = 0; bit < form.rightBoxes().size(); ++bit) {
            if (form.rightBoxes().at(bit)->isChecked())
                rights |= 1 << bit;
        }
        return rights;
    }

    QPushButton *button(const char *name) const { return form.findChild<QPushButton *>(QString::fromLatin1(name)); }

    test::ScratchDatabase scratch;
    // Declared after scratch so its database exists when the host and the form are built, since
    // members are constructed in declaration order.
    test::TestHost host{scratch.db()};
    TFBaseDEditPOSOperator form;
};

} // namespace

TEST_F(CashierFormTest, TheBoxesShowTheRightsOfEachRow)
{
    ASSERT_EQ(form.rightBoxes().size(), 14);
    // 8201 = 查单 (1), 打折 (8) and 抹零 (8192); 16382 all but the first.
    const int rights[] = {0, 16383, 8201, 16382};
    for (int row = 0; row < 4; ++row) {
        form.query()->setCurrentRow(row);
        EXPECT_EQ(shownRights(), rights[row]) << row;
        EXPECT_FALSE(form.rightBoxes().first()->isEnabled()) << "read-only until granted";
    }
    EXPECT_EQ(form.rightBoxes().at(13)->text(), QStringLiteral("抹零"));
}

TEST_F(CashierFormTest, GrantingTicksAndSavesTheRights)
{
    form.query()->setCurrentRow(2);
    button("sbt_Grant")->click();
    ASSERT_FALSE(host.boxes.isEmpty());
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("可以权限了，请赋予的权限打√！"));
    ASSERT_TRUE(form.rightBoxes().at(1)->isEnabled());
    form.rightBoxes().at(1)->click(); // 退货
    form.rightBoxes().at(0)->click(); // no longer 查单
    button("sbt_GrantSave")->click();
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("保存数据成功！"));
    // Ticking box 1 adds 2 and unticking box 0 removes 1, so 8201 − 1 + 2 = 8202.
    EXPECT_EQ(scratch.db().scalar(QStringLiteral("SELECT RightValue FROM P_Operator WHERE ID = '03'")).toInt(), 8202);
    EXPECT_FALSE(form.rightBoxes().at(1)->isEnabled());

    // Making the cashier manager ticks every box; taking it away clears them.
    QCheckBox *manager = nullptr;
    for (QCheckBox *box : form.findChildren<QCheckBox *>()) {
        if (box->text() == QStringLiteral("是否店长"))
            manager = box;
    }
    ASSERT_NE(manager, nullptr);
    manager->click();
    EXPECT_EQ(shownRights(), 16383);
    manager->click();
    EXPECT_EQ(shownRights(), 0);
    // The third click leaves the manager box ticked, so the save stores all 16383.
    manager->click();
    button("sbt_GrantSave")->click();
    EXPECT_EQ(scratch.db().scalar(QStringLiteral("SELECT RightValue FROM P_Operator WHERE ID = '03'")).toInt(), 16383);

    // A manager needs no granting: the boxes stay read-only.
    host.boxes.clear();
    button("sbt_Grant")->click();
    // Exactly one box, because the grant prompt shown for row 03 does not appear for a manager.
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("店长拥有所有的操作权限，不需要授权！"));
    EXPECT_FALSE(form.rightBoxes().first()->isEnabled());
}
