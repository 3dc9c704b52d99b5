/*
 * Tests the goods record editor TFBaseInfGoods in new-record mode, with the host's sys path
 * pointed at a temporary folder that holds the barcode library and the img folder. SetUp adds one
 * goods type, grants every right, opens an empty new record and shows the editor; the tests then
 * drive its widgets and handlers and read the results from its query.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "goods/Ubaseinfgoods.h"
#include "services/goods/barcodelibrary.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;

namespace {

class GoodsRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scratch.db().execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '饮料', 1, '10')"));
        host.setSysPath(folder.path());
        editor.setRights(right::All);
        editor.setOpenMode(TFBaseInf::New);
        editor.OpenData();
        editor.show();
    }

    // Uses EXPECT rather than ASSERT because ASSERT_* only works in functions returning void; a
    // missing child is reported and null is returned.
    template <typename Widget>
    Widget *child(const char *name) const
    {
        auto *w = editor.findChild<Widget *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Members are built in order, so the host exists before the editor, and SetUp sets the sys
    // path only after the editor is constructed.
    test::ScratchDatabase scratch;
    test::TestHost host{scratch.db()};
    QTemporaryDir folder;
    TFBaseInfGoods editor;
};

} // namespace

TEST_F(GoodsRecordTest, TheBarcodeLibraryFillsANewItemOrSaysItIsMissing)
{
    auto *useLibrary = child<QCheckBox>("cb_UseBarLibrary");
    useLibrary->setChecked(true);
    // Checking the box without the library file gives two boxes, the last starting with the
    // FileMissing text, and the box is unchecked again.
    ASSERT_EQ(host.boxes.size(), 2);
    EXPECT_TRUE(host.boxes.last().text.startsWith(BarcodeLibrary::FileMissing));
    EXPECT_FALSE(useLibrary->isChecked()) << "without the file the box goes back";

    const QString csv = QDir(folder.path()).filePath(QStringLiteral("goods.csv"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("barcode,name,unit,price\n6920202888883,\"红牛维生素功能饮料\",罐,6.5\n");
    file.close();
    // build turns the one-row CSV into the library file under BarcodeLibrary::FileName in the
    // sys-path folder.
    ASSERT_TRUE(BarcodeLibrary::build(csv, QDir(folder.path()).filePath(BarcodeLibrary::FileName)).written);
    useLibrary->setChecked(true);
    EXPECT_TRUE(useLibrary->isChecked());

    auto *barcode = child<QLineEdit>("ed_BarCode");
    barcode->setText(QStringLiteral("6920202888883"));
    // The signals are emitted by hand because setText emits neither textEdited nor returnPressed.
    Q_EMIT barcode->textEdited(barcode->text());
    Q_EMIT barcode->returnPressed();
    Dataset &goods = *editor.query();
    EXPECT_EQ(goods.value(u"G_Name").toString(), QStringLiteral("红牛维生素功能饮料"));
    EXPECT_EQ(goods.value(u"G_Unit").toString(), QStringLiteral("罐"));
    EXPECT_EQ(goods.value(u"G_SalePrice").value<Money>(), *Money::parse(u"6.5"));
    EXPECT_EQ(goods.value(u"V_Price").value<Money>(), *Money::parse(u"6.5"));
    // The pinyin has one initial for each of the nine characters of the name: HNWSSGNYL.
    EXPECT_EQ(goods.value(u"G_PinYin").toString(), QStringLiteral("HNWSSGNYL"));
}

TEST_F(GoodsRecordTest, PicturesAreCopiedBesideTheProgramUnderTheItemsCode)
{
    const QString source = QDir(folder.path()).filePath(QStringLiteral("red.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(source));
    // The queued choice answers the file dialog the import opens.
    host.files.enqueue(FileChoice{source, 1});
    editor.sbt_ImportPictureClick(2);
    // The stored name has no folder part, while the copy itself lands in img under the sys path.
    EXPECT_EQ(editor.query()->value(u"imgPath2").toString(), QStringLiteral("1000000012.png"));
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("img/1000000012.png"))));
    EXPECT_FALSE(child<QLabel>("img_Picture2")->pixmap().isNull());

    // Anything else is refused and the item keeps its picture.
    const QString notes = QDir(folder.path()).filePath(QStringLiteral("notes.png"));
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    host.files.enqueue(FileChoice{notes, 1});
    editor.sbt_ImportPictureClick(2);
    // The refusal message is matched by its start only, and imgPath2 keeps the earlier copy.
    EXPECT_TRUE(host.boxes.last().text.startsWith(QStringLiteral("所选文件不是可以读取的图片")));
    EXPECT_EQ(editor.query()->value(u"imgPath2").toString(), QStringLiteral("1000000012.png"));
}
