/*
 * Exercises the goods list TFBaseListGoods against a scratch database seeded with a two-level type
 * tree and three goods, one per type. The fixture only inserts rows; each test builds its own
 * list, so settings the host stores on the workstation carry from one list to the next within a
 * test. The tests cover the quick filter and its remembered choices, locating a type from a typed
 * code, masking costs when the host hides prices, hiding create and delete commands at a branch,
 * and the picture tab and floating picture window.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "goods/Ubasefimage.h"
#include "goods/Ubaselistgoods.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace pk;

namespace {

class GoodsListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Type 00010001 sits at level 2 under 0001; the tNo values are what the code filter
        // matches in the second test, 11 being the juice type's.
        db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '饮料', 1, '10'), "
                                  "('00010001', '果汁', 2, '11'), ('0002', '日化', 1, '20')"));
        // The three imgPath1 values cover a picture in the folder, none at all, and a name that
        // climbs out of the folder; the picture test reads them in this row order.
        db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_PinYin, G_Unit, TypeID, G_Price, G_LastPrice, G_SalePrice, imgPath1) VALUES "
                                  "('100000001', '可乐', 'KL', '瓶', '0001', 2, 1.9, 3, 'cola.png'), "
                                  "('110000001', '橙汁', 'CZ', '瓶', '00010001', 5, 4.8, 8, NULL), "
                                  "('200000001', '毛巾', 'MJ', '条', '0002', 6, 5.5, 10, '../outside.png')"));
    }

    // Returns null if the list has no child with that name.
    QLineEdit *filterText(TFBaseListGoods &list) { return list.findChild<QLineEdit *>(QStringLiteral("ed_QuickFilter")); }

    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host{db};
};

} // namespace

TEST_F(GoodsListTest, TheQuickFilterRemembersItsFieldAndLiveBoxOnTheWorkstation)
{
    {
        // The list lives in an inner scope so it is destroyed before the checks below, which must
        // then find its choices in the host's stored settings.
        TFBaseListGoods list;
        EXPECT_TRUE(list.findChild<QRadioButton *>(QStringLiteral("CBPINYIN"))->isChecked()) << "简拼 until a choice is kept";
        list.findChild<QRadioButton *>(QStringLiteral("CBName"))->setChecked(true);
        filterText(list)->setText(QStringLiteral("汁"));
        list.QuickFilter();
        // Filtering by name for 汁 keeps only 橙汁.
        EXPECT_EQ(list.query()->rowCount(), 1);
        EXPECT_EQ(filterText(list)->selectedText(), QStringLiteral("汁")) << "the next entry replaces this one";
        list.findChild<QCheckBox *>(QStringLiteral("cb_LiveFilter"))->setChecked(true);
    }
    // Both choices are read back under the gfilter key: the radio button by its object name and
    // the live box as the text true.
    EXPECT_EQ(host.ReadPassWordFromReg(QStringLiteral("SOFTWARE\\Kavel\\gfilter"), QStringLiteral("gfilter")), QStringLiteral("CBName"));
    EXPECT_EQ(host.ReadPassWordFromReg(QStringLiteral("SOFTWARE\\Kavel\\gfilter"), QStringLiteral("GQuery")), QStringLiteral("true"));
    TFBaseListGoods again;
    EXPECT_TRUE(again.findChild<QRadioButton *>(QStringLiteral("CBName"))->isChecked());
    EXPECT_TRUE(again.findChild<QCheckBox *>(QStringLiteral("cb_LiveFilter"))->isChecked());
    // Live: every keystroke filters.
    filterText(again)->setFocus();
    // No QuickFilter call follows this single key event, so the one remaining row, 毛巾, shows the
    // live box filters on input alone.
    QTest::sendKeyEvent(QTest::Click, filterText(again), Qt::Key_unknown, QStringLiteral("毛"), Qt::NoModifier);
    EXPECT_EQ(again.query()->rowCount(), 1);
}

TEST_F(GoodsListTest, ACodeEnteredAlsoFindsItsTypeInTheTree)
{
    TFBaseListGoods list;
    list.findChild<QRadioButton *>(QStringLiteral("CBID"))->setChecked(true);
    // With CBID chosen, only 110000001 of the three codes contains 11, and the type whose tNo is
    // 11 becomes the tree's current item, expanded.
    filterText(list)->setText(QStringLiteral("11"));
    list.QuickFilter();
    EXPECT_EQ(list.query()->rowCount(), 1);
    ASSERT_NE(list.tree()->currentItem(), nullptr);
    EXPECT_EQ(list.tree()->currentItem()->text(0), QStringLiteral("[11]-果汁"));
    EXPECT_TRUE(list.tree()->currentItem()->isExpanded());
    // A code no type number matches leaves the tree as it was.
    filterText(list)->setText(QStringLiteral("2"));
    list.QuickFilter();
    EXPECT_EQ(list.tree()->currentItem()->text(0), QStringLiteral("[11]-果汁"));
}

TEST_F(GoodsListTest, CostsStayMaskedOverEveryRequeryAndInThePrintList)
{
    // Prices are hidden before the list is built, so even its first query is masked.
    host.goodsPriceVisible = false;
    TFBaseListGoods list;
    DatasetModel *model = list.grid()->datasetModel();
    // Reads the text shown for row 0 in the named field's column.
    const auto shown = [](DatasetModel *m, const char *field) { return m->displayText(0, m->columnOfField(QString::fromLatin1(field))); };
    EXPECT_EQ(shown(model, "G_Price"), QStringLiteral("*******"));
    EXPECT_EQ(shown(model, "G_LastPrice"), QStringLiteral("*******"));
    // The sale price is not masked and keeps its currency format.
    EXPECT_EQ(shown(model, "G_SalePrice"), QStringLiteral("￥3.00"));
    // Clicking the second top-level type and then Find requery the grid; the model is fetched
    // again so the check runs on what is shown afterwards.
    list.TVClick(list.tree()->topLevelItem(1));
    list.sbt_FindClick();
    EXPECT_EQ(shown(list.grid()->datasetModel(), "G_Price"), QStringLiteral("*******"));
    // Adding the current row to the print list must carry the same masking into the print grid.
    list.pm_AddToPrintListClick();
    EXPECT_EQ(shown(list.printGrid()->datasetModel(), "G_Price"), QStringLiteral("*******"));
    EXPECT_EQ(shown(list.printGrid()->datasetModel(), "G_SalePrice"), QStringLiteral("￥3.00"));
}

TEST_F(GoodsListTest, ABranchNeitherCreatesNorDeletesGoods)
{
    {
        // At the head office F8 reaches the delete, which asks first.
        TFBaseListGoods office;
        office.setRights(right::All);
        office.show();
        QApplication::setActiveWindow(&office);
        // The queued false declines the delete question, so exactly one box appears and nothing is
        // deleted.
        host.answers.enqueue(false);
        QTest::keyClick(&office, Qt::Key_F8);
        ASSERT_EQ(host.boxes.size(), 1);
        host.takeUncheckedBox();
        host.boxes.clear();
        office.close();
    }
    // From here the host reports a branch, and the new list is built under that setting.
    host.setMasterDian(false);
    TFBaseListGoods list;
    list.setRights(right::All);
    list.show();
    QApplication::setActiveWindow(&list);
    // Each create and delete action must exist yet be hidden and disabled; a disabled QAction also
    // ignores its shortcut.
    for (const char *name : {"sbt_Add", "pm_Add", "sbt_CopyAdd", "sbt_Delete", "pm_Delete"}) {
        auto *action = list.findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->isVisible()) << name;
        EXPECT_FALSE(action->isEnabled()) << name;
    }
    // The keys are off too: F8 asks nothing and deletes nothing.
    QTest::keyClick(&list, Qt::Key_F8);
    EXPECT_TRUE(host.boxes.isEmpty());
    // Still the three seeded goods.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Goods")).toInt(), 3);
    EXPECT_TRUE(list.findChild<QAction *>(QStringLiteral("sbt_Find"))->isVisible());
    EXPECT_TRUE(list.findChild<QAction *>(QStringLiteral("pm_AddToPrintList"))->isEnabled()) << "a branch prints its own labels";
    list.close();
}

TEST_F(GoodsListTest, ThePictureTabShowsTheShopsPictureForGoodsWithoutOne)
{
    QTemporaryDir root;
    // Pictures are looked up in an img folder under the sys path set here.
    host.setSysPath(root.path());
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("img")));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(root.filePath(QStringLiteral("img/cola.png"))));
    picture.fill(Qt::green);
    // projuct.jpg in img is the picture shown for goods without one of their own.
    ASSERT_TRUE(picture.save(root.filePath(QStringLiteral("img/projuct.jpg"))));
    picture.fill(Qt::blue);
    // outside.png sits one level above img, where the towel's ../outside.png points.
    ASSERT_TRUE(picture.save(root.filePath(QStringLiteral("outside.png"))));

    TFBaseListGoods list;
    // The last tab is taken to be the picture tab.
    list.pages()->setCurrentIndex(list.pages()->count() - 1);
    auto *first = list.findChild<QLabel *>(QStringLiteral("img_Picture1"));
    // Samples the centre pixel of the first picture label.
    const auto colour = [first] { return first->pixmap().toImage().pixelColor(first->pixmap().width() / 2, first->pixmap().height() / 2); };
    ASSERT_FALSE(first->pixmap().isNull());
    EXPECT_EQ(colour(), QColor(Qt::red));
    // Row 1 is the juice, which has no imgPath1.
    list.query()->setCurrentRow(1);
    ASSERT_FALSE(first->pixmap().isNull());
    // A JPEG keeps its colour only nearly.
    EXPECT_GT(colour().green(), 200) << "no picture: the shop's own";
    EXPECT_LT(colour().red(), 60);
    // A name that leaves the folder shows nothing.
    list.query()->setCurrentRow(2);
    EXPECT_TRUE(first->pixmap().isNull());

    // The floating window follows the rows instead.
    list.findChild<QCheckBox *>(QStringLiteral("cb_ShowPicture"))->setChecked(true);
    // The floating window is found as a child of the list.
    auto *window = list.findChild<TFBaseFImage *>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Row 2 is current, so its first picture is empty until row 0 is made current.
    EXPECT_TRUE(window->picture(1)->pixmap().isNull());
    list.query()->setCurrentRow(0);
    EXPECT_FALSE(window->picture(1)->pixmap().isNull());
}
