/*
 * Checks the scale support. pluLine writes one goods item as a line in each built-in PLU layout,
 * and withPluExtension names the file. UserPluLayout builds a line from user-chosen columns, and
 * PluFile encodes lines to GBK with CRLF ends and saves them. ScaleLabelReader reads the goods
 * code and the amount or weight back out of a printed barcode. The helpers supply shared goods,
 * read files back and convert text through iconv as a byte-for-byte reference.
 */
#include "core/scales/plufile.h"
#include "core/scales/plulayout.h"
#include "core/scales/scalelabel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iconv.h>

using namespace pk;

namespace {

Money money(const char *text)
{
    return *Money::parse(QLatin1StringView(text));
}

// Apple's barcode is longer than the seven-character code width used below and Banana's is
// shorter; Banana's price needs six digits in cents.
const PluGoods Apple{u"2000001123", u"红富士苹果", money("12.5")};
const PluGoods Banana{u"21", u"香蕉", money("1234.56")};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The text in GBK as iconv converts it in one call.
QByteArray iconvGbk(const QString &text)
{
    // Two output bytes per UTF-16 unit are enough here, as each character converted is at most two
    // bytes in GBK.
    QByteArray out(text.size() * 2, '\0');
    // iconv takes a non-const pointer; the UTF-16 units are passed as raw bytes and named
    // UTF-16LE.
    char *in = const_cast<char *>(reinterpret_cast<const char *>(text.utf16()));
    size_t inLeft = size_t(text.size()) * 2;
    char *to = out.data();
    size_t outLeft = size_t(out.size());
    const iconv_t handle = iconv_open("GBK", "UTF-16LE");
    // iconv returns (size_t)-1 when it stops on input it cannot convert, and it advances to past
    // each byte written, so to - out.data() below is the length produced.
    const bool converted = iconv(handle, &in, &inLeft, &to, &outLeft) != size_t(-1);
    iconv_close(handle);
    return converted ? out.left(to - out.data()) : QByteArray("<not GBK>");
}

} // namespace

TEST(PluLayouts, EachBuiltInLayoutWritesItsLine)
{
    struct Case
    {
        PluLayout layout;
        int plu;
        PluGoods goods;
        QString line;
    };
    // The eleven fields after the first eight are the same zeros in every TabFields line.
    const QString zeros = QStringLiteral("\t0.000\t0\t0\t0.000\t0\t0\t0\t0\t0\t0\t0");
    // Cents round half away from zero: 12.345 is 1234.5 cents, written 01235, and -0.125 is -12.5
    // cents, written -00013 with the sign ahead of five digits.
    const Case cases[] = {
        // The code is the barcode's first 7 characters, or the whole of a shorter one; the
        // price in cents has at least 5 (6) digits, more when the price needs them.
        {PluLayout::TabFields, 1, Apple, QStringLiteral("1\t红富士苹果\t2000001\t2000001\t2\t01250\t4\t20") + zeros},
        {PluLayout::TabFields, 12, Banana, QStringLiteral("12\t香蕉\t21\t21\t2\t123456\t4\t21") + zeros},
        {PluLayout::TabFields, 3, {u"2000003", u"梨", money("12.345")},
         QStringLiteral("3\t梨\t2000003\t2000003\t2\t01235\t4\t20") + zeros},
        {PluLayout::BarcodeFirst, 1, Apple, QStringLiteral("2000001123,红富士苹果,12.5,1,2000001123,12,1")},
        {PluLayout::PackedRecord, 1, Apple,
         QStringLiteral("1P0001A2000001001250000000000803000000000000000010000002010610071220131830192440##红富士苹果")},
        {PluLayout::PackedRecord, 12, Banana,
         QStringLiteral("1P0012A21123456000000000803000000000000000010000002010610071220131830192440##香蕉")},
        {PluLayout::CodeFirst, 1, Apple, QStringLiteral("2000001,2000001,0,12.5,0,0,0,0,0,0,0,0,0,红富士苹果,")},
        {PluLayout::CodeAndName, 2, Banana, QStringLiteral("21,21,香蕉,1234.56,0,0,0,0,0,22,0,0,0,0,0,????????")},
        {PluLayout::TabFields, 4, {u"2000004", u"退货", money("-0.125")}, QStringLiteral("4\t退货\t2000004\t2000004\t2\t-00013\t4\t20") + zeros},
        {PluLayout::UserDefined, 1, Apple, QString()},
    };
    // 7 is the width of the goods code taken from the barcode, which turns 2000001123 into
    // 2000001.
    for (const Case &c : cases)
        EXPECT_EQ(pluLine(c.layout, c.plu, 7, c.goods), c.line) << int(c.layout) << " PLU " << c.plu;
}

TEST(PluLayouts, ANameWithoutADotGetsTheLayoutsExtension)
{
    // TabFields files get .txp and every other layout .txt, but only when the name has no
    // extension of its own.
    EXPECT_EQ(withPluExtension(QStringLiteral("/tmp/plu"), PluLayout::TabFields), QStringLiteral("/tmp/plu.txp"));
    for (PluLayout layout : {PluLayout::BarcodeFirst, PluLayout::PackedRecord, PluLayout::CodeFirst, PluLayout::CodeAndName, PluLayout::UserDefined})
        EXPECT_EQ(withPluExtension(QStringLiteral("/tmp/plu"), layout), QStringLiteral("/tmp/plu.txt")) << int(layout);
    EXPECT_EQ(withPluExtension(QStringLiteral("/tmp/plu.dat"), PluLayout::TabFields), QStringLiteral("/tmp/plu.dat"));
    // A dot in a folder's name is no extension of the file.
    EXPECT_EQ(withPluExtension(QStringLiteral("/tmp/v1.2/plu"), PluLayout::CodeFirst), QStringLiteral("/tmp/v1.2/plu.txt"));
}

TEST(PluLayouts, TheUsersLayoutPadsAndSeparatesItsFields)
{
    // Stands in for the goods row: a column with no value gives an invalid QVariant, and the PLU
    // number reaches the line through line()'s first argument instead.
    const auto values = [](const QString &column) -> QVariant {
        if (column == u"G_SalePrice")
            return QVariant::fromValue(money("12.5"));
        if (column == u"G_Name")
            return QStringLiteral("苹果香蕉");
        if (column == u"G_BarCode")
            return QStringLiteral("2000001");
        return QVariant();
    };
    // Members in order: selected, column, length, pad, separator and an optional fixed text;
    // numbers pad on the left and text on the right.
    const UserPluField plu{true, QStringLiteral("PLU"), 4, QStringLiteral("0"), QStringLiteral(",")};
    const UserPluField price{true, QStringLiteral("G_SalePrice"), 8, QStringLiteral("0"), QStringLiteral(";")};
    const UserPluField name{true, QStringLiteral("G_Name"), 6, QStringLiteral(" "), QStringLiteral("|")};
    struct Case
    {
        const char *what;
        QList<UserPluField> fields;
        QString line;
    };
    // The price prints as 12.50 and is padded to 00012.50; 苹果香蕉 is four characters, so two spaces
    // fill it to six; a fixed field is not padded to its length of 9; an unselected field leaves
    // out its separator too.
    const Case cases[] = {
        {"PLU under the mask 0000", {plu}, QStringLiteral("0007,")},
        {"price right-aligned to 8", {price}, QStringLiteral("00012.50;")},
        {"name left-aligned to 6", {name}, QStringLiteral("苹果香蕉  |")},
        {"length 0 pads nothing", {{true, QStringLiteral("G_Name"), 0, QStringLiteral("*"), QStringLiteral(",")}}, QStringLiteral("苹果香蕉,")},
        {"a longer text is not cut", {{true, QStringLiteral("G_BarCode"), 3, QStringLiteral("0"), QString()}}, QStringLiteral("2000001")},
        {"price keeps two decimals unpadded", {{true, QStringLiteral("G_SalePrice"), 0, QString(), QString()}}, QStringLiteral("12.50")},
        {"a fixed field writes its text", {{true, QString(), 9, QStringLiteral("0"), QStringLiteral("#"), QStringLiteral("A1")}}, QStringLiteral("A1#")},
        {"unselected fields are left out", {plu, {false, QStringLiteral("G_Name"), 0, {}, QStringLiteral(",")}, price}, QStringLiteral("0007,00012.50;")},
        {"nothing selected gives an empty line", {{false, QStringLiteral("PLU"), 4, QStringLiteral("0"), QStringLiteral(",")}}, QString()},
        {"a pad that is no digit mask still keeps the number", {{true, QStringLiteral("PLU"), 4, QStringLiteral("*"), {}}}, QStringLiteral("***7")},
    };
    for (const Case &c : cases)
        EXPECT_EQ((UserPluLayout{{}, c.fields}.line(7, values)), c.line) << c.what;

    // missingColumns matches names without regard to case, skips PLU and unselected fields, and
    // reports the selected G_Colour that the list lacks.
    const UserPluLayout layout{{}, {plu, price, {true, QStringLiteral("G_Colour"), 0, {}, {}}, {false, QStringLiteral("G_Size"), 0, {}, {}}}};
    EXPECT_EQ(layout.missingColumns({QStringLiteral("g_saleprice"), QStringLiteral("G_Name")}), QStringList{QStringLiteral("G_Colour")});
    EXPECT_EQ(UserPluLayout::fieldNameOfTitle(QStringLiteral("条码")), QStringLiteral("G_BarCode"));
    EXPECT_EQ(UserPluLayout::fieldNameOfTitle(QStringLiteral("固定格式")), QString());
}

TEST(PluFile, LinesAreGbkWithCrLfAndUnencodableTextIsRefused)
{
    QTemporaryDir dir;
    PluFile file;
    // addLine returns false when the text holds a character GBK cannot encode.
    ASSERT_TRUE(file.addLine(u"1,红富士苹果"));
    ASSERT_TRUE(file.addLine(u"2,Kiwi €"));
    // Written piece by piece, a refused piece drops the whole line.
    file.beginLine();
    for (const QStringView piece : {QStringView(u"3,"), QStringView(u"梨𠀀"), QStringView(u",9")})
        file.write(piece);
    // 𠀀 lies outside the Basic Multilingual Plane and has no GBK code, so endLine refuses the
    // whole line begun above.
    EXPECT_FALSE(file.endLine());
    // refusalFor builds the user's message from the goods code it is given and the character that
    // was refused.
    EXPECT_EQ(file.refusalFor(QStringLiteral("3003")), QStringLiteral("货品编号 3003 含有 GBK 编码无法表示的字符“𠀀”，电子秤文件没有写出。"));
    // The refused line left nothing behind.
    const QByteArray expected = QByteArray::fromHex("312cbaecb8bbcabfc6bbb9fb0d0a") + QByteArray("2,Kiwi \x80\r\n");
    // Only the two accepted lines are in the buffer, each ending in CRLF; € is the single byte
    // 0x80 in GBK.
    EXPECT_EQ(file.bytes().toHex(), expected.toHex());

    const QString path = dir.filePath(QStringLiteral("plu.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older, longer file that must be replaced whole\r\n");
    old.close();
    // save returns an empty string on success, and the shorter content replaces the longer file
    // whole, leaving no tail of it.
    EXPECT_EQ(file.save(path), QString());
    EXPECT_EQ(readAll(path).toHex(), expected.toHex());
    EXPECT_FALSE(file.save(dir.filePath(QStringLiteral("no/such/folder/plu.txt"))).isEmpty());

    // Every common CJK character and every full-width form, byte for byte as iconv has them.
    QString wide;
    for (char16_t c = 0x4E00; c <= 0x9FA5; ++c)
        wide += QChar(c);
    for (char16_t c = 0xFF01; c <= 0xFF5E; ++c)
        wide += QChar(c);
    PluFile all;
    ASSERT_TRUE(all.addLine(wide));
    // The whole string goes through PluFile as one line and must match iconv's one-call conversion
    // plus CRLF.
    EXPECT_EQ(all.bytes(), iconvGbk(wide) + "\r\n");
}

TEST(ScaleLabels, TheSettingsPositionsReadCodeAndValue)
{
    // Positions are 1-based and inclusive, and the 13th digit of a default label is an EAN-13
    // check digit.
    const ScaleSettings amount = ScaleSettings::defaults(); // "2", code 1-7, amount 8-12
    ScaleSettings weight = amount;
    weight.barcodeKind = ScaleSettings::QuantityBarcode;
    ScaleSettings longLabel = amount; // 18 digits: code 1-7, value 13-17
    longLabel.valueBegin = 13;
    longLabel.valueEnd = 17;
    ScaleSettings backwards = amount;
    // codeEnd 0 lies before the code's beginning, so the label read with these settings below is
    // refused.
    backwards.codeEnd = 0;

    struct Case
    {
        const char *what;
        ScaleSettings settings;
        QString label;
        std::optional<ScaleLabel> read;
    };
    using C = ScaleLabel::Carries;
    // In 2000001012505 the code is digits 1-7 and digits 8-12, 01250, are cents, giving 12.50. The
    // check digit weighs the first twelve digits by 1 and 3 in turn: 2+1+1+6+5 = 15, and 10 - 5
    // gives 5. The 18-digit label reads 99990 from digits 13-17 as 999.90.
    const Case cases[] = {
        {"an amount label", amount, QStringLiteral("2000001012505"), ScaleLabel{QStringLiteral("2000001"), C::Amount, money("12.50")}},
        {"a weight label", weight, QStringLiteral("2000002004356"), ScaleLabel{QStringLiteral("2000002"), C::Quantity, money("4.35")}},
        {"blanks around a scanned label", amount, QStringLiteral(" 2000001012505\n"), ScaleLabel{QStringLiteral("2000001"), C::Amount, money("12.50")}},
        {"a longer label has no check digit to test", longLabel, QStringLiteral("200000100000999900"),
         ScaleLabel{QStringLiteral("2000001"), C::Amount, money("999.90")}},
        {"a wrong check digit", amount, QStringLiteral("2000001012507"), std::nullopt},
        {"an ordinary EAN-13 without the prefix", amount, QStringLiteral("6901234567892"), std::nullopt},
        {"too short for the amount", amount, QStringLiteral("20000010125"), std::nullopt},
        {"not only digits", amount, QStringLiteral("20000A1012505"), std::nullopt},
        {"empty", amount, QString(), std::nullopt},
        {"settings whose code ends before it begins", backwards, QStringLiteral("2000001012505"), std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<ScaleLabel> read = ScaleLabelReader(c.settings).read(c.label);
        // Presence is asserted first, so the fields below are compared only when both sides hold a
        // label.
        ASSERT_EQ(read.has_value(), c.read.has_value()) << c.what;
        if (!read)
            continue;
        EXPECT_EQ(read->goodsCode, c.read->goodsCode) << c.what;
        EXPECT_EQ(read->carries, c.read->carries) << c.what;
        EXPECT_EQ(read->value, c.read->value) << c.what;
    }

    const ScaleLabel label{QStringLiteral("2000001"), C::Amount, money("12.5")};
    // isLabelOf takes the goods class first and matches when the barcode begins with the label's
    // code.
    EXPECT_TRUE(label.isLabelOf(FreshGoodsClass, u"2000001"));
    EXPECT_TRUE(label.isLabelOf(FreshGoodsClass, u"2000001123")) << "the scales hold the barcode's beginning";
    EXPECT_FALSE(label.isLabelOf(0, u"2000001")) << "only fresh goods are weighed";
    EXPECT_FALSE(label.isLabelOf(FreshGoodsClass, u"2000002"));
}
