/*
 * Drives stock forms through TestHost, which records what a form prints and answers its dialogs
 * from queues the test fills beforehand. The tests cover four forms. The opening-stock sheet reads
 * rows as its grid scrolls but exports all of them. The count sheet prints only the rows left
 * after striking. The stock summary's footers follow its filter and the price mask. The warnings
 * form slides into place and prints the active page. Forms are triggered through named QActions,
 * and footers are read through the model's header roles.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "app/demodata.h"
#include "core/datasetmodel.h"
#include "framework/dbgrid.h"
#include "stock/Ubaseinitstore.h"
#include "stock/Ubasestoresum.h"
#include "stock/Ubaseycjg.h"
#include "stock/Ufrmstorecheckprint.h"
#include "stock/openingstockmodel.h"
#include "stock/stocksummarymodel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Saves a screenshot of the form only when PK_ARTIFACTS_DIR is set, creating the folder first;
// otherwise it does nothing.
void keepPicture(QWidget *form, const QString &name)
{
    if (const QString artifacts = qEnvironmentVariable("PK_ARTIFACTS_DIR"); !artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        form->grab().save(QDir(artifacts).filePath(name));
    }
}

// Finds the column by its field name and returns that column's footer text. A missing column fails
// the test, so an empty result always means a column that exists and has no footer.
QString footer(const QAbstractItemModel *model, const QString &field)
{
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->headerData(c, Qt::Horizontal, DatasetModel::FieldNameRole).toString() == field)
            return model->headerData(c, Qt::Horizontal, DatasetModel::FooterRole).toString();
    }
    ADD_FAILURE() << "no column " << field.toStdString();
    return QString();
}

// ASSERT_NE inside a void helper ends only this helper, not the calling test, so a missing action
// leaves the test running without triggering anything.
void trigger(QWidget *form, const QString &name)
{
    auto *action = form->findChild<QAction *>(name);
    ASSERT_NE(action, nullptr) << name.toStdString();
    action->trigger();
}

} // namespace

// A sheet longer than a page: the grid reads more as it scrolls, and exports and prints
// take every row, not only those read so far.
TEST(OpeningStockSheet, ReadsAsTheGridScrollsAndExportsEveryRow)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host(db);
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum) VALUES ('0001', '饮料', 1)"));
    db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓')"));
    // 450 goods, G0001 to G0450, each given an opening quantity of 2 in store 01 below.
    for (int g = 1; g <= 450; ++g)
        db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price) VALUES (?, ?, '瓶', '0001', 1)"),
                   {QStringLiteral("G%1").arg(g, 4, 10, QLatin1Char('0')), QStringLiteral("货品%1").arg(g)});
    db.execute(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum, Price) SELECT '01', G_ID, 2, 1 FROM B_Goods"));

    TFBaseInitStore form;
    form.setRights(right::All);
    form.resize(900, 500);
    form.show();
    OpeningStockModel *model = form.model();
    // Only the first 200 rows are read at once, while totalRows reports all 450.
    EXPECT_EQ(model->rowCount(), 200);
    EXPECT_EQ(model->totalRows(), 450);
    // The footer adds up all rows, not only those read so far: 450 × 2 = 900.
    EXPECT_EQ(footer(model, QStringLiteral("Init_Sum")), QStringLiteral("900"));

    // Scrolling to the bottom reads the next 200 rows, making 400.
    form.grid()->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(model->rowCount(), 400);

    // A typed quantity counts in the footer at once.
    model->setData(model->index(0, model->columnCount() - 1), QStringLiteral("12"));
    EXPECT_EQ(footer(model, QStringLiteral("Init_Sum")), QStringLiteral("910"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("期初库存.txt"));
    // The queued choice answers the export's file dialog with this path.
    host.files.enqueue(FileChoice{path, 2});
    trigger(&form, QStringLiteral("sbt_Export"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Export lines end in CRLF; splitting skips the empty piece after the last line.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One title line plus 450 rows makes 451.
    EXPECT_EQ(lines.size(), 451); // the titles and every row
    EXPECT_TRUE(lines.value(1).endsWith(QStringLiteral("\t12"))) << lines.value(1).toStdString();
    // The export read the remaining rows into the model as well.
    EXPECT_EQ(model->rowCount(), 450);
    keepPicture(&form, QStringLiteral("初始库存-滚动.png"));

    // Closing asks whether to keep the edited quantity. Without a queued answer, the host would
    // record a failure and reply no.
    host.answers.enqueue(false); // the typed quantity is not kept
    form.close();
}

// The count sheet printed with the standard template: the rows left after striking, the
// store and the page numbers, and the empty count column; the stock is untouched.
TEST(CountSheet, PrintsTheRowsLeftWithTheStandardTemplate)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host(db);
    fillDemoData(db);
    // A fixed clock makes the printed date predictable.
    host.setNow(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    const QString stockBefore = db.scalar(QStringLiteral("SELECT SUM(S_Sum) FROM S_StoreGoodsSum")).toString();

    TFrmStoreCheckPrint form;
    form.setRights(right::All);
    form.show();
    const int rows = form.sheet()->rowCount();
    ASSERT_GT(rows, 30);
    // The current row's name is remembered, then sbt_Clear strikes that row from the sheet.
    const QString struck = form.sheet()->value(u"G_Name").toString();
    trigger(&form, QStringLiteral("sbt_Clear"));
    trigger(&form, QStringLiteral("sbt_Print"));

    ASSERT_EQ(host.printed.size(), 1);
    const test::TestHost::Printed &print = host.printed.first();
    ASSERT_FALSE(print.pages.isEmpty());
    const QStringList first = print.pages.first();
    EXPECT_TRUE(first.contains(QStringLiteral("货品盘点表")));
    EXPECT_TRUE(first.contains(QStringLiteral("盘点")));
    // The store line carries the date from the fixed clock.
    EXPECT_TRUE(first.contains(QStringLiteral("盘点仓库：总仓    打印日期：%1").arg(host.now().date().toString(QStringLiteral("yyyy-MM-dd")))));
    // The page-number line includes the total page count.
    EXPECT_TRUE(first.contains(QStringLiteral("共%1页 第1页").arg(print.pages.size())));
    QStringList all;
    for (const QStringList &page : print.pages)
        all += page;
    EXPECT_FALSE(all.contains(struck)) << "a struck row was printed";
    // The goods count printed is the loaded rows minus the one struck.
    EXPECT_TRUE(all.contains(QStringLiteral("共 %1 种货品").arg(rows - 1)));
    // Printing a count sheet must leave the stock sums unchanged.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SUM(S_Sum) FROM S_StoreGoodsSum")).toString(), stockBefore);
    EXPECT_EQ(host.log.last().action, 6);
    form.close();
}

// The summary's footers add up the rows shown, and hide what a user may not see; the
// pictures of the current row come from the picture folder only.
TEST(StockSummaryForm, FootersFollowTheRowsAndTheMasks)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host(db);
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("img")));
    // Demo goods get pictures in root/img, and the system path is set to root so the form looks
    // for pictures there.
    fillDemoData(db, root.filePath(QStringLiteral("img")));
    host.setSysPath(root.path());
    // Zeroing one goods in every store guarantees at least one row for the TotalZero filter below.
    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = 0 WHERE G_ID IN (SELECT G_ID FROM B_Goods WHERE G_Name = '雪碧')"));

    TFBaseStoreSum form;
    form.setRights(right::All);
    form.resize(1600, 640);
    form.show();
    trigger(&form, QStringLiteral("sbt_Find"));
    StockSummaryModel *goods = form.baseUnits();
    ASSERT_GT(goods->rowCount(), 30);
    const QString total = db.scalar(QStringLiteral("SELECT SUM(S_Sum) FROM S_StoreGoodsSum WHERE StoreID = '02'")).toString();
    // Footers of per-store columns are found under names of the form store|field and must equal
    // the database sum formatted by Money.
    EXPECT_EQ(footer(goods, QStringLiteral("一号门店|库存量")), Money::fromVariant(total)->toPlainString());
    // The column exists but is not shown on this page, so its footer stays empty.
    EXPECT_EQ(footer(goods, QStringLiteral("StoreSaleTotal")), QString()) << "no footer on a column the page does not show";

    // The first row's pictures; a name that leads out of the folder is not followed.
    form.activeGrid()->setCurrentIndex(goods->index(0, 0));
    auto *upper = form.findChild<QLabel *>(QStringLiteral("img1"));
    EXPECT_FALSE(upper->pixmap().isNull());
    keepPicture(&form, QStringLiteral("货品库存量.png"));
    // The picture name now leads out of the img folder to a real image placed beside it. After
    // refreshing, the label must stay empty rather than load that file.
    db.execute(QStringLiteral("UPDATE B_Goods SET imgPath1 = '../secret.png'"));
    QImage(8, 8, QImage::Format_RGB32).save(root.filePath(QStringLiteral("secret.png")));
    trigger(&form, QStringLiteral("sbt_Find"));
    form.activeGrid()->setCurrentIndex(goods->index(0, 0));
    EXPECT_TRUE(upper->pixmap().isNull());

    // The show filter narrows the footer's rows too.
    goods->setShown(StockSummaryModel::Shown::TotalZero);
    EXPECT_EQ(goods->rowCount(),
              db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT G_ID FROM S_StoreGoodsSum GROUP BY G_ID HAVING SUM(S_Sum) = 0) Z")).toInt());
    EXPECT_GE(goods->rowCount(), 1);
    EXPECT_EQ(footer(goods, QStringLiteral("StoreSum")), QStringLiteral("0"));
    goods->setShown(StockSummaryModel::Shown::All);

    // With prices hidden, money footers show asterisks while quantity footers stay readable, on
    // both tabs.
    host.goodsPriceVisible = false;
    trigger(&form, QStringLiteral("sbt_Find"));
    EXPECT_EQ(footer(goods, QStringLiteral("StoreTotal")), QStringLiteral("*******"));
    EXPECT_EQ(footer(goods, QStringLiteral("总仓|库存金额")), QStringLiteral("*******"));
    EXPECT_NE(footer(goods, QStringLiteral("总仓|库存量")), QStringLiteral("*******"));
    // The second tab shows the multi-unit model.
    form.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    EXPECT_EQ(footer(form.units(), QStringLiteral("MaoLiTotal")), QStringLiteral("*******"));
    EXPECT_NE(footer(form.units(), QStringLiteral("StoreSaleTotal")), QStringLiteral("*******"));
    keepPicture(&form, QStringLiteral("货品库存量-多单位-无成本权限.png"));
    form.close();
}

// The warnings print the grid of the page on show, under the form's caption with the date
// and page numbers; the form slides up from below the screen to a little above its bottom.
TEST(ExceptionWarnings, PrintsTheActivePageAndSlidesIntoPlace)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host(db);
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum) VALUES ('0001', '饮料', 1)"));
    db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓')"));
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price, Cal_ID) VALUES ('G1', '可乐', '瓶', '0001', 2, 0)"));
    // A stock of −4 is what puts a row on the warnings form.
    db.execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID, S_Sum, Price) VALUES ('01', 'G1', -4, 2)"));

    TFBaseYCJG form;
    form.show();
    const QRect screen = form.screen()->geometry();
    // Its resting place is 30 px above the point where the frame's bottom would meet the screen's
    // bottom.
    const int stopAt = screen.height() - form.frameGeometry().height() - 30;
    EXPECT_GT(form.y(), stopAt); // starts below its place
    // Waits up to 200 × 20 ms, stopping early once the form has reached its place.
    for (int tick = 0; tick < 200 && form.y() > stopAt; ++tick)
        QTest::qWait(20);
    EXPECT_LE(form.y(), stopAt);
    // The form stops no more than 30 px past its target.
    EXPECT_GT(form.y(), stopAt - 30); // and stops there
    // The frame's right edge lines up with the screen's last pixel column.
    EXPECT_EQ(form.x() + form.frameGeometry().width() - 1, screen.right());

    // The second page is selected, so its grid is the one printed; the cells are joined with | to
    // match a whole row.
    form.pages()->setCurrentIndex(1);
    form.findChild<QAction *>(QStringLiteral("sbt_Print"))->trigger();
    ASSERT_EQ(host.printed.size(), 1);
    const test::TestHost::Printed &print = host.printed.first();
    EXPECT_EQ(print.title, QStringLiteral("异常警告"));
    ASSERT_EQ(print.pages.size(), 1);
    const QString page = print.pages.first().join(u'|');
    EXPECT_TRUE(page.contains(QStringLiteral("总仓|G1|可乐|瓶"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("共1页 第1页"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("打印日期:"))) << page.toStdString();
}
