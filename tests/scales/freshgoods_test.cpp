/*
 * Exercises TFBaseLinkDZC, a list of fresh goods exported for electronic scales, over a scratch
 * database and a temporary system folder. The fixture seeds four fresh goods (GG_ID 1, type 0003),
 * one of them stopped, plus one item that is not fresh. exportTo queues the file and filter that
 * the host's file dialog will return, triggers the export and hands back the last message. Tests
 * cover which rows are listed, each layout compared byte for byte, PLU numbering, refusal of text
 * that would break a file, the custom layout through TFBaseDZCOut, starting the link program and
 * deletion.
 */
#include "scalestesting.h"

#include "support/testdatabase.h"
#include "support/testhost.h"

#include "scales/Ubasedzcout.h"
#include "scales/Ubaselinkdzc.h"

#include "core/database.h"
#include "services/stock/stockrows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;
using test::fileBytes;
using test::gbk;

namespace {

// The success message is this text followed directly by the full file path.
const QString Exported = QStringLiteral("导出资料成功 路径");

class FreshGoodsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Exports and the DZC/F3 program lookup both resolve under this temporary folder.
        host.setSysPath(folder.path());
        db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0003', '生鲜', 1, '30'), ('0001', '饮料', 1, '10')"));
        db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '总仓')"));
        addGoods(QStringLiteral("3000001"), QStringLiteral("红富士苹果"), QStringLiteral("2000001"), QStringLiteral("12.5"));
        // Layout 2 writes its ten-character barcode whole, but layouts 4 and 5 write only its
        // first seven characters.
        addGoods(QStringLiteral("3000002"), QStringLiteral("香蕉"), QStringLiteral("2000002123"), QStringLiteral("1234.56"));
        addGoods(QStringLiteral("3000003"), QStringLiteral("Kiwi"), QStringLiteral("21"), QStringLiteral("0.5"));
        addGoods(QStringLiteral("3000004"), QStringLiteral("雪梨"), QStringLiteral("2000004"), QStringLiteral("3"), 1, 1);
        // Freshness 0 also files it under type 0001, and no view of the list ever shows it.
        addGoods(QStringLiteral("1000001"), QStringLiteral("可乐"), QStringLiteral("6901234567892"), QStringLiteral("2.5"), 0);
        list = std::make_unique<TFBaseLinkDZC>();
        list->setRights(right::All);
    }

    void addGoods(const QString &code, const QString &name, const QString &barcode, const QString &price, int freshness = 1, int stopped = 0)
    {
        db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_BarCode, G_Unit, TypeID, G_Price, G_SalePrice, GG_ID, isStop) "
                                  "VALUES (?, ?, ?, '千克', ?, 1, ?, ?, ?)"),
                   {code, name, barcode, freshness == 1 ? QStringLiteral("0003") : QStringLiteral("0001"), price, freshness, stopped});
        // Each item gets a zero stock row in store 01; the delete test raises one row to 5 to
        // provoke the refusal.
        db.execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID, S_Sum, Price) VALUES ('01', ?, 0, 1)"), {code});
    }

    // Exports the listed goods as the user would: the file and the dialog's filter chosen.
    QString exportTo(const QString &name, int filter)
    {
        // The filter number picks the layout, 1 to 6 in the cases below, and the host pops this
        // choice when the dialog opens.
        host.files.enqueue(FileChoice{folder.filePath(name), filter});
        list->sbt_OutPluClick();
        // Empty when no box was shown, as after a cancelled dialog.
        return host.boxes.isEmpty() ? QString() : host.boxes.last().text;
    }

    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host{db};
    QTemporaryDir folder;
    std::unique_ptr<TFBaseLinkDZC> list;
};

} // namespace

TEST_F(FreshGoodsTest, TheListShowsFreshGoodsByTheirUse)
{
    EXPECT_EQ(list->query()->rowCount(), 3) << "fresh goods in use, the default";
    list->showUse(TFBaseLinkDZC::Use::Stopped);
    ASSERT_EQ(list->query()->rowCount(), 1);
    EXPECT_EQ(list->query()->value(u"G_Name").toString(), QStringLiteral("雪梨"));
    list->showUse(TFBaseLinkDZC::Use::All);
    EXPECT_EQ(list->query()->rowCount(), 4) << "never the goods that are not fresh";
}

TEST_F(FreshGoodsTest, EachLayoutIsWrittenByteForByte)
{
    struct Case
    {
        int filter;
        const char *name;
        const char *written; // the name the file gets
        QByteArray bytes;
    };
    // Filters 1 to 4 and 6 add their own extension, .txp for filter 1 and .txt for the others,
    // while plu5.dat keeps its name under filter 5.
    const Case cases[] = {
        {1, "plu", "plu.txp",
         QByteArray::fromHex("3109baecb8bbcabfc6bbb9fb093230303030303109323030303030310932093031323530093409323009302e3030300930093009302e30303009"
                             "300930093009300930093009300d0a3209cfe3bdb609323030303030320932303030303032093209313233343536093409323009302e303030"
                             "0930093009302e30303009300930093009300930093009300d0a33094b6977690932310932310932093030303530093409323109302e303030"
                             "0930093009302e30303009300930093009300930093009300d0a")},
        {2, "plu", "plu.txt",
         gbk(QStringLiteral("2000001,红富士苹果,12.5,1,2000001,12,1\r\n2000002123,香蕉,1234.56,1,2000002123,12,1\r\n21,Kiwi,0.5,1,21,12,1\r\n"))},
        {3, "plu3", "plu3.txt",
         QByteArray::fromHex("31503030303141323030303030313030313235303030303030303030303830333030303030303030303030303030303031303030303030323031"
                             "303631303037313232303133313833303139323434302323baecb8bbcabfc6bbb9fb0d0a31503030303241323030303030323132333435363030"
                             "30303030303030383033303030303030303030303030303030303130303030303032303130363130303731323230313331383330313932343430"
                             "2323cfe3bdb60d0a3150303030334132313030303035303030303030303030303830333030303030303030303030303030303031303030303030"
                             "3230313036313030373132323031333138333031393234343023234b6977690d0a")},
        {4, "plu4", "plu4.txt",
         gbk(QStringLiteral("2000001,2000001,0,12.5,0,0,0,0,0,0,0,0,0,红富士苹果,\r\n2000002,2000002,0,1234.56,0,0,0,0,0,0,0,0,0,香蕉,\r\n"
                            "21,21,0,0.5,0,0,0,0,0,0,0,0,0,Kiwi,\r\n"))},
        {5, "plu5.dat", "plu5.dat",
         gbk(QStringLiteral("2000001,2000001,红富士苹果,12.5,0,0,0,0,0,22,0,0,0,0,0,????????\r\n"
                            "2000002,2000002,香蕉,1234.56,0,0,0,0,0,22,0,0,0,0,0,????????\r\n21,21,Kiwi,0.5,0,0,0,0,0,22,0,0,0,0,0,????????\r\n"))},
        // The stored scale type is not "自定义": the dialog's last filter writes an empty line per goods item.
        {6, "plu6", "plu6.txt", QByteArray("\r\n\r\n\r\n")},
    };
    for (const Case &c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.written));
        // Both sides go through std::string so a failure prints readable texts, tagged with the
        // filter.
        EXPECT_EQ(exportTo(QString::fromLatin1(c.name), c.filter).toStdString(), QString(Exported + path).toStdString()) << c.filter;
        // Bytes are compared as hex, so a mismatch shows every byte, including the GBK text and
        // the line ends.
        EXPECT_EQ(fileBytes(path).toHex().toStdString(), c.bytes.toHex().toStdString()) << c.filter;
    }
}

TEST_F(FreshGoodsTest, PluNumbersFollowTheOrderOnScreen)
{
    // Sorting by price descending gives 1234.56, 12.5, 0.5, so PLU numbers 1, 2 and 3 follow that
    // order rather than the goods codes.
    list->query()->setSort(QStringLiteral("G_SalePrice DESC"));
    exportTo(QStringLiteral("sorted"), 1);
    const QList<QByteArray> lines = fileBytes(folder.filePath(QStringLiteral("sorted.txp"))).split('\n');
    // Three lines that each end in a newline split into four parts, the last one empty.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(0).startsWith(gbk(QStringLiteral("1\t香蕉\t")))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(gbk(QStringLiteral("2\t红富士苹果\t"))));
    EXPECT_TRUE(lines.at(2).startsWith("3\tKiwi\t"));

    // Narrowed to the stopped goods: only the rows shown count.
    list->showUse(TFBaseLinkDZC::Use::Stopped);
    // Only 雪梨 is listed, so it takes PLU number 1 although its goods code is the fourth.
    exportTo(QStringLiteral("stopped"), 3);
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("stopped.txt"))),
              gbk(QStringLiteral("1P0001A2000004000300000000000803000000000000000010000002010610071220131830192440##雪梨\r\n")));
}

TEST_F(FreshGoodsTest, TextTheScalesCannotTakeIsRefusedBeforeAnythingIsWritten)
{
    const QString path = folder.filePath(QStringLiteral("plu.txt"));
    QFile old(path);
    // An older file at the target path, which every refused export must leave untouched.
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("yesterday's file\r\n");
    old.close();
    struct Case
    {
        QString name;
        int filter;
        QString refusal;
    };
    // Each name carries one character that breaks its layout: a character outside GBK, a comma for
    // the comma-separated layout 2, a tab for the tab-separated layout 1, and a newline for layout
    // 3.
    const Case cases[] = {
        {QStringLiteral("香蕉𠀀"), 2, QStringLiteral("货品编号 3000002 含有 GBK 编码无法表示的字符“𠀀”，电子秤文件没有写出。")},
        {QStringLiteral("香蕉,进口"), 2, QStringLiteral("货品编号 3000002 的内容含有逗号，会打乱电子秤文件的格式，电子秤文件没有写出。")},
        {QStringLiteral("香蕉\t进口"), 1, QStringLiteral("货品编号 3000002 的内容含有制表符，会打乱电子秤文件的格式，电子秤文件没有写出。")},
        {QStringLiteral("香蕉\n进口"), 3, QStringLiteral("货品编号 3000002 的内容含有换行符，会打乱电子秤文件的格式，电子秤文件没有写出。")},
    };
    for (const Case &c : cases) {
        db.execute(QStringLiteral("UPDATE B_Goods SET G_Name = ? WHERE G_ID = '3000002'"), {c.name});
        // Reloads so the list picks up the renamed goods before exporting.
        list->reload();
        EXPECT_EQ(exportTo(QStringLiteral("plu.txt"), c.filter).toStdString(), c.refusal.toStdString());
        EXPECT_EQ(fileBytes(path), QByteArray("yesterday's file\r\n")) << c.filter;
    }
    // After four refusals the folder holds only the old file, so no partial file was begun.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("plu.txt")}) << "no file begun beside it";

    // A comma is harmless in the layout without separators.
    db.execute(QStringLiteral("UPDATE B_Goods SET G_Name = '香蕉,进口' WHERE G_ID = '3000002'"));
    list->reload();
    // The packed layout accepts the comma, and packed.txt keeps its own extension.
    EXPECT_EQ(exportTo(QStringLiteral("packed.txt"), 3), Exported + folder.filePath(QStringLiteral("packed.txt")));
}

TEST_F(FreshGoodsTest, AnEmptyListWritesAnEmptyFileAndACancelledDialogNothing)
{
    // The host returns nullopt as a cancelled dialog.
    host.files.enqueue(std::nullopt);
    list->sbt_OutPluClick();
    EXPECT_TRUE(host.boxes.isEmpty());

    // With every item stopped the default view is empty, yet the export still succeeds and writes
    // zero bytes.
    db.execute(QStringLiteral("UPDATE B_Goods SET isStop = 1"));
    list->reload();
    const QString path = folder.filePath(QStringLiteral("none.txp"));
    EXPECT_EQ(exportTo(QStringLiteral("none"), 1), Exported + path);
    EXPECT_EQ(fileBytes(path), QByteArray());
}

TEST_F(FreshGoodsTest, TheUsersLayoutIsWrittenThroughTheExportForm)
{
    // The custom scale type routes the export through the TFBaseDZCOut form instead of writing the
    // file directly.
    db.execute(QStringLiteral("UPDATE B_DZCSet SET DZC = '自定义'"));
    QString caption;
    const QString path = folder.filePath(QStringLiteral("mine.csv"));
    // sbt_OutPluClick below opens TFBaseDZCOut modally, so this callback runs inside that loop,
    // queues the file choice, exports and closes the form so that the call can return.
    test::whenShown<TFBaseDZCOut>([&](TFBaseDZCOut *out) {
        caption = out->windowTitle();
        host.files.enqueue(FileChoice{path, 1});
        out->sbt_OutClick();
        out->close();
    });
    list->sbt_OutPluClick();
    // The caption carries the custom format's name, and this layout gives prices two decimals, so
    // 12.5 becomes 12.50.
    EXPECT_EQ(caption, QStringLiteral("电子秤格式导出 【自定义格式】"));
    // The layout a new format file starts with: PLU, barcode, name and price.
    EXPECT_EQ(fileBytes(path), gbk(QStringLiteral("0001,2000001,红富士苹果,12.50\r\n0002,2000002123,香蕉,1234.56\r\n0003,21,Kiwi,0.50\r\n")));
    ASSERT_FALSE(host.boxes.isEmpty());
    EXPECT_EQ(host.boxes.last().text, Exported + path);
}

TEST_F(FreshGoodsTest, TheLinkProgramIsStartedWhenItIsThere)
{
    // Scale 3 maps to DZC/F3/NelDZC under the system folder. The host records the start attempt
    // even when the program is missing, and the box shows the path with native separators.
    list->linkScale(3);
    const QString program = QDir(folder.path()).filePath(QStringLiteral("DZC/F3/NelDZC"));
    EXPECT_EQ(host.startedPrograms, QStringList{program});
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("没有找到电子秤连接程序：") + QDir::toNativeSeparators(program));

    // Creates the program as an executable shell script so the second call finds it.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("DZC/F3")));
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    list->linkScale(3);
    EXPECT_EQ(host.startedPrograms.size(), 2);
    EXPECT_EQ(host.boxes.size(), 1) << "a program that is there is started without a word";
}

TEST_F(FreshGoodsTest, GoodsInStockAreNotDeleted)
{
    // Item 3000001 now holds stock, so deleting it must be refused.
    db.execute(QStringLiteral("UPDATE S_StoreGoodsSum SET S_Sum = 5 WHERE G_ID = '3000001'"));
    ASSERT_TRUE(list->query()->locate(u"G_ID", QStringLiteral("3000001")));
    list->sbt_DeleteClick();
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.last().text, StockRows::GoodsHoldsStock);
    EXPECT_EQ(host.boxes.last().kind, test::TestHost::Box::Kind::Message) << "refused before the question";

    ASSERT_TRUE(list->query()->locate(u"G_ID", QStringLiteral("3000002")));
    // Answers yes to the confirmation that the next delete asks.
    host.answers.enqueue(true);
    list->sbt_DeleteClick();
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("删除的数据将不能恢复！你确信要删除吗？"));
    // The goods row and its stock row are both removed, and the list drops from three rows to two.
    EXPECT_FALSE(db.exists(QStringLiteral("SELECT 1 FROM B_Goods WHERE G_ID = '3000002'")));
    EXPECT_FALSE(db.exists(QStringLiteral("SELECT 1 FROM S_StoreGoodsSum WHERE G_ID = '3000002'")));
    EXPECT_EQ(list->query()->rowCount(), 2);
}
