/*
 * Tests the spreadsheet import dialog for goods against fixture files from PK_IMPORT_DATA_DIR,
 * with one goods type and two stores seeded. The dialog is built over a goods list from a path and
 * the rows readSheet returns; it sorts rows into accepted and refused by its column mapping, can
 * save the refused rows to a file and imports the accepted ones after asking. The host supplies
 * the queued answer and file choice and records the boxes and stored settings checked here.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "goods/Ubaselistgoods.h"
#include "import/importdialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;
using namespace pk::importing;

namespace {

class ImportDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '饮料', 1, '10')"));
        db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓'), ('02', '门店')"));
    }

    // The directory is fixed at build time through the PK_IMPORT_DATA_DIR macro.
    static QString fixture(const char *name) { return QStringLiteral(PK_IMPORT_DATA_DIR "/") + QString::fromLatin1(name); }

    // Finds a push button by its visible text, or null when none matches.
    QPushButton *button(ImportDialog &dialog, const QString &text)
    {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host{db};
};

} // namespace

TEST_F(ImportDialogTest, ShowsRefusedRowsSavesThemAndImportsTheGoodOnes)
{
    TFBaseListGoods list;
    ASSERT_NE(list.findChild<QAction *>(QStringLiteral("pm_Import")), nullptr) << "导入 in the list's menu";
    const QString path = fixture("goods.xlsx");
    ImportDialog dialog(&list, ImportKind::Goods, path, readSheet(path));
    dialog.resize(980, 660);

    // value(1) yields null rather than failing when there are fewer than two tables, hence the
    // check; the second table lists the refused rows.
    auto *refused = dialog.findChildren<QTableWidget *>().value(1);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->rowCount(), 8);
    // The first refused row has 3 in column 0, its reason in column 1 and its own cell 雪碧 in
    // column 3.
    EXPECT_EQ(refused->item(0, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(refused->item(0, 1)->text(), QStringLiteral("条码“6901234567893”校验位错误"));
    EXPECT_EQ(refused->item(0, 3)->text(), QStringLiteral("雪碧")) << "the row's cells beside its reason";
    QPushButton *import = button(dialog, QStringLiteral("导入正确的行"));
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(import->isEnabled());

    // Taking the type's column away refuses the whole file until it is given back.
    QComboBox *typeColumn = dialog.findChildren<QComboBox *>().value(5);
    const int typeIndex = typeColumn->currentIndex();
    typeColumn->setCurrentIndex(0);
    EXPECT_FALSE(import->isEnabled());
    EXPECT_FALSE(dialog.checked().refusal.isEmpty());
    typeColumn->setCurrentIndex(typeIndex);
    // With the mapping restored, 3 rows are accepted again beside the 8 refused.
    EXPECT_EQ(dialog.checked().accepted.size(), 3);

    // A screenshot is saved only when PK_ARTIFACTS_DIR is set.
    if (const QString artifacts = qEnvironmentVariable("PK_ARTIFACTS_DIR"); !artifacts.isEmpty()) {
        QDir().mkpath(artifacts);
        dialog.grab().save(QDir(artifacts).filePath(QStringLiteral("import-goods.png")));
    }

    // The refused rows as a file to correct, reasons in the last column.
    QTemporaryDir dir;
    // The chosen name has no extension; the file is read back as 错误行.csv.
    host.files.enqueue(FileChoice{dir.filePath(QStringLiteral("错误行")), 1});
    ASSERT_TRUE(dialog.saveRefusedRows());
    const SheetRows saved = readSheet(dir.filePath(QStringLiteral("错误行.csv")));
    // Nine rows: a header ending in 错误原因 and the 8 refused rows, with the row's cells first so 雪碧
    // is at index 1.
    ASSERT_EQ(saved.rows.size(), 9);
    EXPECT_EQ(saved.rows.at(0).last(), QStringLiteral("错误原因"));
    EXPECT_EQ(saved.rows.at(1).value(1), QStringLiteral("雪碧"));

    host.answers.enqueue(true); // only the good rows
    ASSERT_TRUE(dialog.importGoodRows());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Goods")).toInt(), 3);
    // Six S_StoreGoodsSum rows are the 3 imported goods times the 2 seeded stores.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM S_StoreGoodsSum")).toInt(), 6);
    const test::TestHost::Box *question = host.takeUncheckedBox();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, QStringLiteral("有 8 行有错误，不会导入。只导入正确的 3 行吗？"));
    const test::TestHost::Box *done = host.takeUncheckedBox();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text, QStringLiteral("已导入 3 行。"));
    // After the import the column mapping is stored under Import/goods, with G_Name mapped to the
    // heading 货品名称.
    EXPECT_TRUE(host.ReadPassWordFromReg(QStringLiteral("Import"), QStringLiteral("goods")).contains(QStringLiteral("G_Name=货品名称")));
}

TEST_F(ImportDialogTest, NotAnsweringTheQuestionWritesNothing)
{
    TFBaseListGoods list;
    const QString path = fixture("goods_gbk.csv");
    ImportDialog dialog(&list, ImportKind::Goods, path, readSheet(path));
    // The false answer declines the question, so importGoodRows returns false, no goods are
    // written and no mapping is stored.
    host.answers.enqueue(false);
    EXPECT_FALSE(dialog.importGoodRows());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Goods")).toInt(), 0);
    EXPECT_TRUE(host.ReadPassWordFromReg(QStringLiteral("Import"), QStringLiteral("goods")).isEmpty());
}
