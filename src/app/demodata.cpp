/*
 * Fills an empty database with a consistent demo company inside one transaction: stores, banks,
 * payment ways, partners, goods with stock, packing units and a gift box, purchases, pictures,
 * vouchers, till receipts and shifts, members with ledgers and points, options and depreciated
 * fixed assets. The entry point writes the reference tables itself and hands the larger parts to
 * helpers in an order the data needs. Goods and their unit rows must exist before the tills sell
 * them, and member categories must exist before the members that name them. Most rows go in
 * through prepared statements run once per row. Some steps go through the program's goods, stock,
 * recharge, points and depreciation services, so that their rows match what those services write.
 * A fixed-seed generator makes the till receipts repeat their contents from run to run, while
 * their timestamps follow the current day.
 */
#include "demodata.h"

#include "services/assets/assetdepreciation.h"
#include "services/assets/assetregister.h"
#include "services/goods/goodsbook.h"
#include "services/goods/goodspictures.h"
#include "services/members/memberpoints.h"
#include "services/members/pointsrules.h"
#include "services/members/recharges.h"
#include "services/stock/commissionbook.h"
#include "services/stock/stockrows.h"

#include "core/codes.h"
#include "core/database.h"
#include "core/dataset.h"
#include "core/money.h"
#include "core/pinyin.h"
#include "core/transaction.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>

namespace {

// Prepares the statement once and runs it with each row's values bound in placeholder order. Every
// row must therefore have exactly as many values as the statement has placeholders. An empty list
// prepares the statement and writes nothing.
void insertAll(pk::Database &db, const QString &sql, const QList<QVariantList> &rows)
{
    QSqlQuery insert = db.prepare(sql);
    for (const QVariantList &row : rows)
        db.run(insert, row);
}

// Turns a decimal literal such as "0.95" into a money value. The parse result is dereferenced
// without a check, so this helper is meant only for well-formed amount literals.
QVariant money(const char *text)
{
    return QVariant::fromValue(*pk::Money::parse(QString::fromLatin1(text)));
}

// Appends the check digit computed from the body. A 12-digit body from the tables below becomes a
// full 13-digit EAN-13 code. The optional result is dereferenced without a check, so the body must
// be one the check-digit function accepts.
QString withCheckDigit(const QString &body)
{
    return body + QString::number(*pk::ean13CheckDigit(body));
}

// One catalogue row. cost is written to G_Price and to G_LastPrice, price to G_SalePrice, and
// vendor to V_ID. When the barcode body is empty, the barcode stays NULL unless the goods are
// fresh, which get scale codes instead.
struct DemoGoods
{
    const char *type;
    const char *name;
    const char *unit;
    const char *packing; // the pack size ("规格", G_UnitRate), e.g. "500ml"
    const char *barcodeBody;
    const char *cost;
    const char *price;
    const char *manufacturer;
    const char *vendor;
};

// Goods codes are numbered per type in the order the rows appear here, so reordering rows
// renumbers goods. The eight rows of type 00010001 take serials 1 to 8. That leaves 100100009 free
// for the gift box, which is inserted later under that fixed code. The running index over this
// table also sets each item's stock quantities.
const DemoGoods Goods[] = {
    {"00010001", "农夫山泉饮用天然水", "瓶", "550ml", "690123450001", "0.95", "2.00", "农夫山泉股份有限公司", "V001"},
    {"00010001", "康师傅冰红茶", "瓶", "500ml", "690123450002", "1.80", "3.00", "康师傅饮品控股有限公司", "V002"},
    {"00010001", "统一绿茶", "瓶", "500ml", "690123450003", "1.75", "3.00", "统一企业（中国）投资有限公司", "V002"},
    {"00010001", "可口可乐", "瓶", "330ml", "690123450004", "1.60", "2.50", "中粮可口可乐饮料有限公司", "V003"},
    {"00010001", "雪碧", "瓶", "330ml", "690123450005", "1.60", "2.50", "中粮可口可乐饮料有限公司", "V003"},
    {"00010001", "王老吉凉茶", "罐", "310ml", "690123450006", "2.40", "3.50", "广州王老吉大健康产业有限公司", "V004"},
    {"00010001", "伊利纯牛奶", "盒", "250ml", "690123450007", "2.30", "3.20", "内蒙古伊利实业集团股份有限公司", "V005"},
    {"00010001", "蒙牛酸酸乳", "盒", "250ml", "690123450008", "1.90", "2.80", "内蒙古蒙牛乳业（集团）股份有限公司", "V005"},
    {"00010002", "旺旺雪饼", "袋", "84g", "690123450101", "3.10", "4.50", "湖南旺旺食品有限公司", "V006"},
    {"00010002", "乐事薯片原味", "袋", "70g", "690123450102", "4.20", "6.50", "百事食品（中国）有限公司", "V006"},
    {"00010002", "奥利奥夹心饼干", "盒", "116g", "690123450103", "4.80", "7.20", "亿滋食品企业管理（上海）有限公司", "V006"},
    {"00010002", "德芙丝滑牛奶巧克力", "块", "43g", "690123450104", "5.60", "8.90", "玛氏食品（中国）有限公司", "V006"},
    {"00010002", "洽洽香瓜子", "袋", "160g", "690123450105", "5.20", "7.80", "洽洽食品股份有限公司", "V007"},
    {"00010002", "卫龙大面筋", "袋", "102g", "690123450106", "2.60", "4.00", "漯河卫龙商贸有限公司", "V007"},
    {"00010002", "好丽友派", "盒", "204g", "690123450107", "9.50", "13.80", "好丽友食品有限公司", "V006"},
    {"00010003", "金龙鱼大豆油", "桶", "5L", "690123450201", "52.00", "65.90", "益海嘉里金龙鱼粮油食品股份有限公司", "V008"},
    {"00010003", "海天金标生抽", "瓶", "500ml", "690123450202", "6.30", "9.50", "佛山市海天调味食品股份有限公司", "V008"},
    {"00010003", "恒顺香醋", "瓶", "500ml", "690123450203", "4.10", "6.50", "江苏恒顺醋业股份有限公司", "V008"},
    {"00010003", "五常大米", "袋", "5kg", "690123450204", "38.00", "49.90", "五常市粮食有限公司", "V008"},
    {"00010003", "太太乐鸡精", "袋", "200g", "690123450205", "6.80", "9.90", "上海太太乐食品有限公司", "V008"},
    {"00010004", "康师傅红烧牛肉面", "袋", "105g", "690123450301", "2.20", "3.50", "康师傅控股有限公司", "V002"},
    {"00010004", "统一老坛酸菜牛肉面", "袋", "121g", "690123450302", "2.30", "3.50", "统一企业（中国）投资有限公司", "V002"},
    {"00010004", "双汇王中王火腿肠", "支", "60g", "690123450303", "1.50", "2.50", "河南双汇投资发展股份有限公司", "V007"},
    {"00010004", "银鹭花生牛奶八宝粥", "罐", "360g", "690123450304", "3.20", "4.80", "厦门银鹭食品集团有限公司", "V007"},
    {"00020001", "高露洁防蛀牙膏", "支", "140g", "690123450401", "7.50", "11.90", "高露洁棕榄（中国）有限公司", "V001"},
    {"00020001", "舒肤佳香皂", "块", "108g", "690123450402", "3.60", "5.50", "宝洁（中国）有限公司", "V001"},
    {"00020001", "海飞丝洗发露", "瓶", "400ml", "690123450403", "28.00", "39.90", "宝洁（中国）有限公司", "V001"},
    {"00020001", "立白洗洁精", "瓶", "1kg", "690123450404", "7.20", "10.50", "广州立白企业集团有限公司", "V001"},
    {"00020001", "雕牌洗衣粉", "袋", "1.5kg", "690123450405", "12.50", "17.80", "纳爱斯集团有限公司", "V001"},
    {"00020002", "心相印抽纸", "包", "3层130抽", "690123450501", "2.80", "4.20", "恒安集团有限公司", "V001"},
    {"00020002", "清风卷纸", "提", "10卷", "690123450502", "16.50", "23.90", "金红叶纸业集团有限公司", "V001"},
    {"00020002", "维达湿巾", "包", "10片", "690123450503", "2.10", "3.50", "维达纸业（中国）有限公司", "V001"},
    {"00030001", "红富士苹果", "千克", "散装", "", "7.00", "11.80", "", "V004"},
    {"00030001", "海南香蕉", "千克", "散装", "", "4.50", "7.60", "", "V004"},
    {"00030001", "赣南脐橙", "千克", "散装", "", "6.20", "9.90", "", "V004"},
    {"00010002", "三只松鼠每日坚果", "袋", "25g", "690123450108", "2.60", "4.50", "三只松鼠股份有限公司", "V006"},
    {"00010002", "良品铺子猪肉脯", "袋", "100g", "690123450109", "11.50", "16.90", "良品铺子股份有限公司", "V006"},
    {"00010002", "徐福记酥心糖", "袋", "200g", "690123450110", "7.80", "11.50", "东莞徐记食品有限公司", "V007"},
    {"00010002", "上好佳鲜虾片", "袋", "40g", "690123450111", "1.70", "2.80", "上海上好佳食品工业有限公司", "V007"},
    {"00010002", "益达木糖醇口香糖", "瓶", "56g", "690123450112", "6.90", "10.50", "箭牌糖果（中国）有限公司", "V006"},
    {"00010003", "鲁花花生油", "桶", "5L", "690123450206", "118.00", "149.90", "山东鲁花集团有限公司", "V008"},
    {"00010003", "李锦记蚝油", "瓶", "510g", "690123450207", "7.60", "11.20", "李锦记（新会）食品有限公司", "V008"},
    {"00010003", "中盐加碘精制盐", "袋", "400g", "690123450208", "1.40", "2.50", "中盐长江盐化有限公司", "V008"},
    {"00010003", "老干妈风味豆豉", "瓶", "280g", "690123450209", "6.80", "10.50", "贵阳南明老干妈风味食品有限责任公司", "V008"},
    {"00010004", "今麦郎一桶半", "桶", "144g", "690123450305", "2.90", "4.50", "今麦郎食品股份有限公司", "V002"},
    {"00010004", "思念猪肉白菜水饺", "袋", "500g", "690123450306", "9.80", "14.90", "思念食品（河南）有限公司", "V007"},
    {"00010004", "三全黑芝麻汤圆", "袋", "500g", "690123450307", "8.20", "12.50", "三全食品股份有限公司", "V007"},
    {"00010005", "青岛啤酒经典", "罐", "500ml", "690123450601", "3.60", "5.50", "青岛啤酒股份有限公司", "V003"},
    {"00010005", "雪花勇闯天涯", "罐", "500ml", "690123450602", "3.20", "5.00", "华润雪花啤酒（中国）有限公司", "V003"},
    {"00010005", "红星二锅头", "瓶", "500ml", "690123450603", "11.50", "16.00", "北京红星股份有限公司", "V008"},
    {"00010005", "张裕干红葡萄酒", "瓶", "750ml", "690123450604", "42.00", "68.00", "烟台张裕葡萄酿酒股份有限公司", "V008"},
    {"00010005", "古越龙山花雕酒", "瓶", "500ml", "690123450605", "16.50", "25.80", "浙江古越龙山绍兴酒股份有限公司", "V008"},
    {"00020001", "蓝月亮洗衣液", "瓶", "3kg", "690123450406", "32.00", "45.90", "蓝月亮（中国）有限公司", "V001"},
    {"00020001", "云南白药牙膏", "支", "120g", "690123450407", "18.50", "26.80", "云南白药集团股份有限公司", "V001"},
    {"00020001", "六神花露水", "瓶", "195ml", "690123450408", "8.60", "12.80", "上海家化联合股份有限公司", "V001"},
    {"00020001", "威露士洗手液", "瓶", "525ml", "690123450409", "13.20", "19.90", "威莱（广州）日用品有限公司", "V001"},
    {"00020002", "洁柔面巾纸", "包", "3层100抽", "690123450504", "2.30", "3.80", "中顺洁柔纸业股份有限公司", "V001"},
    {"00020002", "维达手帕纸", "条", "4层18包", "690123450505", "6.90", "9.90", "维达纸业（中国）有限公司", "V001"},
};

} // namespace

namespace {

// Packing units of some goods: the case or box they are also sold and bought in.
struct DemoPacking
{
    const char *goodsName;
    const char *unit;
    const char *barcodeBody;
    // How many base units one packing unit holds. The rate multiplies the base purchase price into
    // the packing unit's purchase price, is stored in Rate, and is also written as text, followed
    // by a suffix, into the unit-rate column.
    int rate;
    // The packing unit's own price. It is written as both its sale price and its trade price.
    const char *price;
};

// Entries refer to their goods by name, so a name must match a catalogue name exactly. With a
// mismatch, the INSERT … SELECT below finds no goods row and inserts nothing, without an error.
const DemoPacking Packings[] = {
    {"农夫山泉饮用天然水", "箱", "690123459001", 24, "42.00"}, {"可口可乐", "箱", "690123459002", 24, "52.00"},
    {"雪碧", "箱", "690123459003", 24, "52.00"},               {"伊利纯牛奶", "箱", "690123459004", 24, "69.00"},
    {"康师傅红烧牛肉面", "箱", "690123459005", 24, "72.00"}, {"心相印抽纸", "提", "690123459006", 6, "22.80"},
};

// A picture of a goods item for the demo: its name on a package in the item's colour.
void drawPicture(const QString &path, const QString &name, int index)
{
    // Four colours are cycled by index modulo 4, so consecutive goods in the picture list get
    // different colours.
    static const QColor colours[] = {QColor(0xd9, 0x3a, 0x3a), QColor(0x2f, 0x7d, 0xc9), QColor(0x3c, 0xa5, 0x5c), QColor(0xe8, 0x9b, 0x1c)};
    // A 240 by 240 canvas. The package is a 160 by 200 rounded rectangle with 40-pixel side
    // margins. The name is word-wrapped and centred in a smaller box inside it, so long names
    // break onto several lines.
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colours[index % 4]);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(40, 20, 160, 200), 18, 18);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(48, 60, 144, 120), Qt::AlignCenter | Qt::TextWordWrap, name);
    // The painter is ended before saving so that all drawing has reached the image. QImage::save
    // picks the format from the file's suffix, and a failed save is not reported here.
    painter.end();
    image.save(path);
}

// ---- the POS side: cashiers, tills, shifts and the receipts of the last three days ----

struct DemoUnit
{
    QString goods;
    // The key of the unit's B_GoodsCodeBar row. It is written as C_ID on each receipt line that
    // sells this unit.
    int unit;        // C_ID
    pk::Money price; // the unit's sale price
};

// The goods the tills sell, each in its base unit and, where it has one, its packing unit.
QList<DemoUnit> sellableUnits(pk::Database &db)
{
    // Each row is one sellable unit: a goods item's base unit or one of its packing units.
    QList<DemoUnit> units;
    // Combined goods are left out, so the gift box never appears on a receipt. A unit row's own
    // sale price wins over the goods' sale price, and a price that is NULL in both becomes zero
    // money. The ORDER BY gives the same list order on every run, which the seeded dice need in
    // order to pick the same units.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT B.G_ID, B.C_ID, COALESCE(B.G_SalePrice, G.G_SalePrice) FROM B_GoodsCodeBar B "
                                            "JOIN B_Goods G ON G.G_ID = B.G_ID WHERE G.isCombine = 0 ORDER BY B.G_ID, B.C_ID"));
    while (rows.next())
        units.append({rows.value(0).toString(), rows.value(1).toInt(), pk::Money::fromVariant(rows.value(2)).value_or(pk::Money())});
    return units;
}

// A small generator of its own, so that the demo receipts are the same on every run.
struct Dice
{
    // Fixed seed. The roll sequence, and with it every receipt's lines, quantities, payment ways
    // and discounts, repeats on each run.
    quint32 state = 20261205;
    // A linear congruential step in unsigned 32-bit arithmetic, where wrap-around is well defined.
    // The result uses bit 16 and above, which vary more than the lowest bits, reduced modulo sides
    // to the range 0 to sides-1. sides must be positive, since zero would divide by zero.
    int roll(int sides)
    {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % quint32(sides));
    }
};

// What a shift's hand-over needs from its receipts: the sum of all receipt totals, and the part of
// that sum paid with vouchers.
struct DemoShift
{
    pk::Money sales;
    pk::Money vouchers;
};

// The receipts of one shift at one till: cash, cards and mobile payments, a member's stored
// value, a payment in cash and vouchers, receipt and line discounts.
DemoShift sellDuringShift(pk::Database &db, Dice &dice, const QList<DemoUnit> &units, const QString &till, int cashier, int shift,
                          const QDateTime &start, int receiptCount)
{
    // One roll of 8 picks the payment way, so 001 comes up three times in eight. S99999 makes a
    // receipt of voucher plus cash, handled below. The other codes are only written as the
    // receipt's W_ID.
    static const char *const ways[] = {"001", "001", "001", "002", "004", "003", "CZID", "S99999"};
    QSqlQuery receipt = db.prepare(QStringLiteral(
        "INSERT INTO P_PosMaster (P_ID, P_Date, MachineID, O_ID, ClassID, W_ID, Total, GathTotal, ReturnTotal, Discount, is_Check) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    QSqlQuery line = db.prepare(QStringLiteral("INSERT INTO P_PosDetail (P_ID, G_ID, C_ID, Price, P_Price, P_Amount, PriceType, disCount, Total, bZJ) "
                                               "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"));
    // The payment parts of a mixed receipt: one row per way used, each tagged with the shift id.
    QSqlQuery part = db.prepare(QStringLiteral("INSERT INTO P_PosMasterGath (P_ID, W_ID, WName, RMemo, Money, ClassID) VALUES (?, ?, ?, ?, ?, ?)"));
    DemoShift result;
    // Receipts are numbered 1 to receiptCount within the shift, and that sequence number goes into
    // the receipt number.
    for (int n = 1; n <= receiptCount; ++n) {
        // Each receipt lands 1500 seconds (25 minutes) after the previous slot, plus up to 599
        // seconds of jitter. Because the step is larger than the jitter, receipts stay in time
        // order. The tenth receipt falls a little over four hours after the start, inside a
        // seven-hour shift.
        const QDateTime when = start.addSecs(n * 1500 + dice.roll(600));
        // The receipt number joins the till, the date digits, the shift and the sequence. For
        // example, till 01, shift 7 and receipt 4 give 01, the eight date digits, 07 and 004.
        // rightJustified only pads, so a shift id above 99 makes the number longer rather than
        // being cut.
        const QString number = till + when.toString(QStringLiteral("yyyyMMdd")) + QString::number(shift).rightJustified(2, u'0')
                               + QString::number(n).rightJustified(3, u'0');
        // One receipt in six gets a 0.95 receipt discount. The others get fromUnits(Scale), one
        // whole unit of money, which serves as the factor 1, that is, no discount.
        const pk::Money discount = dice.roll(6) == 0 ? *pk::Money::parse(u"0.95") : pk::Money::fromUnits(pk::Money::Scale);
        pk::Money total;
        QList<QVariantList> lines;
        // Between one and four lines per receipt, since roll(4) gives 0 to 3.
        for (int l = 1 + dice.roll(4); l > 0; --l) {
            // Any sellable unit, chosen uniformly. The unit list must not be empty, because
            // roll(0) would divide by zero.
            const DemoUnit &unit = units.at(dice.roll(int(units.size())));
            // A whole quantity of 1 to 3, kept as a money value so it can multiply the line price
            // directly.
            const pk::Money amount = pk::Money::fromUnits(pk::Money::Scale * (1 + dice.roll(3)));
            // One line in eight carries its own line discount. The others get the factor 1.
            const pk::Money lineDiscount = dice.roll(8) == 0 ? pk::Money::fromUnits(9000) : pk::Money::fromUnits(pk::Money::Scale);
            // One line in ten keeps its own price. It is flagged in bZJ, and the receipt discount
            // is not applied to it when the total is summed.
            const bool keepsOwnPrice = dice.roll(10) == 0;
            // The selling price is the list price times the line discount, rounded to two decimals
            // before the quantity multiplies it. The line total is therefore the rounded price
            // times a whole quantity.
            const pk::Money sold = unit.price.multipliedBy(lineDiscount).rounded(2);
            const pk::Money lineTotal = sold.multipliedBy(amount);
            lines.append({number, unit.goods, unit.unit, QVariant::fromValue(unit.price), QVariant::fromValue(sold), QVariant::fromValue(amount),
                          QVariant::fromValue(lineDiscount), QVariant::fromValue(lineTotal), keepsOwnPrice ? 1 : 0});
            // Decides whether the receipt discount is applied on top of this line's total. A line
            // that keeps its own price is always excluded. For example, a 3.00 line on a 0.95
            // receipt adds 2.85, while the same line flagged in bZJ adds the full 3.00.
            const bool receiptDiscountApplies = (lineDiscount == pk::Money::fromUnits(pk::Money::Scale) || lineDiscount != discount) && !keepsOwnPrice;
            // Each discounted line is rounded on its own, so the receipt total is the sum of
            // rounded line amounts rather than a rounded sum.
            total += receiptDiscountApplies ? lineTotal.multipliedBy(discount).rounded(2) : lineTotal;
        }
        QString way = QString::fromLatin1(ways[dice.roll(8)]);
        // Shopping vouchers are worth 50: only a larger receipt is paid partly with one.
        if (way == u"S99999" && total.units() <= 50 * pk::Money::Scale)
            way = QStringLiteral("001");
        // By default the amount gathered equals the total, so receipts paid in any way other than
        // cash record no change.
        pk::Money gathered = total;
        if (way == u"001") {
            // Cash is often handed over in notes and the change given back.
            const qint64 yuan = (total.units() + pk::Money::Scale - 1) / pk::Money::Scale;
            // Half the time the customer pays the total rounded up to whole yuan; otherwise it is
            // rounded up further to the next ten. A 23.40 total gathers 24 or 30, and the change
            // written as ReturnTotal is 0.60 or 6.60.
            gathered = pk::Money::fromUnits((dice.roll(2) == 0 ? yuan : ((yuan + 9) / 10) * 10) * pk::Money::Scale);
        }
        // The master row is written first, and its lines and payment parts carry the same receipt
        // number. is_Check is fixed at 0 in the statement, so every demo receipt stays unchecked.
        db.run(receipt, {number, when, till, cashier, shift, way, QVariant::fromValue(total), QVariant::fromValue(gathered),
                         QVariant::fromValue(gathered - total), QVariant::fromValue(discount)});
        for (const QVariantList &values : std::as_const(lines))
            db.run(line, values);
        if (way == u"S99999") {
            // One shopping voucher of 50, the rest in cash.
            const pk::Money voucher = pk::Money::fromUnits(50 * pk::Money::Scale);
            // The voucher part has no way code. Its memo is built with the same pattern as the
            // voucher numbers created in fillDemoData, so receipt n of a shift points at voucher
            // number n of that batch.
            db.run(part, {number, QVariant(), QStringLiteral("购物券"), QStringLiteral("2026%1").arg(n, 4, 10, QLatin1Char('0')),
                          QVariant::fromValue(voucher), shift});
            // The cash part takes the remainder, total minus 50. It is positive because a voucher
            // way was only kept for totals above 50.
            db.run(part, {number, QStringLiteral("001"), QStringLiteral("现金"), QStringLiteral("复合收款"), QVariant::fromValue(total - voucher), shift});
            result.vouchers += voucher;
        }
        // Voucher receipts count in full toward sales. Their voucher share is also added to
        // vouchers for the hand-over.
        result.sales += total;
    }
    return result;
}

// Creates the cashiers, shift times and tills and two shelf-life stock-in batches, then plays
// seven planned shifts over the last three days up to today. Each shift opens a P_Money row and
// sells receipts under that row's Aut_ID. Every shift except the one left open is then closed with
// a planned shortfall, and the oldest day's shifts are also confirmed. It must run after the goods
// and their unit rows exist.
void fillDemoPos(pk::Database &db, const QDate &today)
{
    // Operator rights and maximum discounts are stored as given. The fourth operator is stopped,
    // and the plan below uses only operators 002 and 003.
    insertAll(db, QStringLiteral("INSERT INTO P_Operator (ID, O_Name, is_Master, is_Stop, isClass, RightValue, ZDDiscount) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {{"001", QStringLiteral("王丽"), 1, 0, 0, 16383, 0},
               {"002", QStringLiteral("孙静"), 0, 0, 0, 1 | 2 | 8 | 64 | 128, money("0.9")},
               {"003", QStringLiteral("刘洋"), 0, 0, 1, 1 | 64, money("0.95")},
               {"004", QStringLiteral("张晓燕"), 0, 1, 0, 1, money("0.95")}});
    // O_ID is assigned by the database, so the plan refers to cashiers by their ID code and this
    // lookup turns that code into O_ID each time it is needed.
    const auto cashier = [&db](const char *id) {
        return db.scalar(QStringLiteral("SELECT O_ID FROM P_Operator WHERE ID = ?"), {QString::fromLatin1(id)}).toInt();
    };
    insertAll(db, QStringLiteral("INSERT INTO P_ClassTimes (C_Name, BeginDate, EndDate) VALUES (?, ?, ?)"),
              {{QStringLiteral("早班"), "08:00", "15:00"}, {QStringLiteral("晚班"), "15:00", "22:00"}});
    // Tills 01 and 02 belong to store 02 and till 03 to store 03. The plan's till codes must be
    // among these, since the open shift is assigned to its till by M_ID.
    insertAll(db, QStringLiteral("INSERT INTO P_Machine (M_ID, M_Name, StoreID, is_Cite, PosID, Remark) VALUES (?, ?, ?, ?, ?, ?)"),
              {{"01", QStringLiteral("一号门店1号机"), "02", 1, "POS-A1", QStringLiteral("收银台靠门")},
               {"02", QStringLiteral("一号门店2号机"), "02", 0, QString(), QString()},
               {"03", QStringLiteral("二号门店收银机"), "03", 0, QString(), QString()}});

    // Shelf-life goods and their stock-in batches, oldest first.
    db.execute(QStringLiteral("UPDATE B_Goods SET isBZQ = 1, UseDateNum = 30 WHERE G_Name IN (?, ?)"),
               {QStringLiteral("伊利纯牛奶"), QStringLiteral("蒙牛酸酸乳")});
    // The shelf-life flag set just above must come first, because both batch inserts select only
    // goods with isBZQ = 1, and only their base unit rows. This older batch, dated twenty days
    // back, writes Amount 48 and OAmount 40 for each such row.
    db.execute(QStringLiteral("INSERT INTO S_BillFlow (BillNo, BillDate, G_ID, C_ID, IOType, Amount, OAmount, CreateDate) "
                              "SELECT ?, ?, B.G_ID, B.C_ID, 1, ?, ?, ? FROM B_GoodsCodeBar B JOIN B_Goods G ON G.G_ID = B.G_ID "
                              "WHERE G.isBZQ = 1 AND B.isBase = 1"),
               {QStringLiteral("RK-BZQ-01"), QDateTime(today.addDays(-20), QTime(9, 0)), 48, 40, QDateTime(today.addDays(-20), QTime(9, 0))});
    // The newer batch, six days back, writes Amount 96 and OAmount 0 for the same rows. Together
    // the two batches give each shelf-life item two dated stock-in rows, the older one listed
    // first.
    db.execute(QStringLiteral("INSERT INTO S_BillFlow (BillNo, BillDate, G_ID, C_ID, IOType, Amount, OAmount, CreateDate) "
                              "SELECT ?, ?, B.G_ID, B.C_ID, 1, ?, 0, ? FROM B_GoodsCodeBar B JOIN B_Goods G ON G.G_ID = B.G_ID "
                              "WHERE G.isBZQ = 1 AND B.isBase = 1"),
               {QStringLiteral("RK-BZQ-02"), QDateTime(today.addDays(-6), QTime(9, 0)), 96, QDateTime(today.addDays(-6), QTime(9, 0))});

    // The unit list is read once and shared by all shifts. The single dice object runs through
    // every shift, so the shifts draw one continuing sequence and their order in the plan matters.
    const QList<DemoUnit> units = sellableUnits(db);
    Dice dice;
    // Each shift starts with a float of 200 in the drawer. The float is counted into the amount
    // handed over at the end.
    const pk::Money floatMoney = pk::Money::fromUnits(200 * pk::Money::Scale);
    struct Planned
    {
        int daysAgo;
        const char *till;
        const char *cashierId;
        const char *shiftName;
        int startHour;
        int receipts;
        int shortBy; // missing at the hand-over, in yuan; -1: not handed over yet
    };
    // Seven shifts. Two days back there are three: two at till 01 and one at till 03. Yesterday
    // has two and today two, and today's evening shift at till 02 is the one left open.
    const Planned plan[] = {
        {2, "01", "002", "早班", 8, 9, 0},  {2, "03", "003", "早班", 8, 7, 2}, {2, "01", "002", "晚班", 15, 8, 0},
        {1, "01", "002", "早班", 8, 10, 0}, {1, "03", "003", "晚班", 15, 8, 5},
        {0, "01", "002", "早班", 8, 8, 3},  {0, "02", "003", "晚班", 15, 5, -1},
    };
    for (const Planned &p : plan) {
        const QDateTime start(today.addDays(-p.daysAgo), QTime(p.startHour, 0));
        const QString cashierCode = QString::number(cashier(p.cashierId));
        // RETURNING hands back the new row's Aut_ID. It then serves as the shift id, written as
        // ClassID, on every receipt and payment part of the shift. PMID joins the till and the
        // start hour, so till 01 opening at 08:00 gets 01-, the date digits and 08.
        QSqlQuery created = db.exec(QStringLiteral("INSERT INTO P_Money (PMID, BO_ID, BClass, MachineID, BDTime, MoneySum) VALUES (?, ?, ?, ?, ?, ?) RETURNING Aut_ID"),
                                    {QStringLiteral("%1-%2").arg(QString::fromLatin1(p.till), start.toString(QStringLiteral("yyyyMMddHH"))), cashierCode,
                                     QString::fromUtf8(p.shiftName), QString::fromLatin1(p.till), start, QVariant::fromValue(floatMoney)});
        // The one returned row is read and the query finished before the receipt statements run on
        // the same connection.
        created.next();
        const int shift = created.value(0).toInt();
        created.finish();
        const DemoShift sold = sellDuringShift(db, dice, units, QString::fromLatin1(p.till), cashier(p.cashierId), shift, start, p.receipts);
        if (p.shortBy < 0) {
            // On shift now at till 02.
            db.execute(QStringLiteral("UPDATE P_Machine SET O_ID = ?, PAut_ID = ? WHERE M_ID = ?"), {cashier(p.cashierId), shift, QString::fromLatin1(p.till)});
            continue;
        }
        // The float and the day's takings in every way, less what is missing.
        const pk::Money handedOver = floatMoney + sold.sales - pk::Money::fromUnits(p.shortBy * pk::Money::Scale);
        // The shift closes seven hours after it starts, at 15:00 or 22:00 for the planned start
        // hours. Those are the end times of the two shift times inserted above.
        db.execute(QStringLiteral("UPDATE P_Money SET EDTime = ?, EMoneySum = ? WHERE Aut_ID = ?"),
                   {start.addSecs(7 * 3600), QVariant::fromValue(handedOver), shift});
        // Only the shifts of two days back are confirmed. Yesterday's and today's closed shifts
        // keep is_Check as created and wait for the back office.
        if (p.daysAgo == 2) {
            // Confirmed by the back office: the difference is booked to the cash account.
            const pk::Money difference = handedOver - sold.sales - floatMoney;
            db.execute(QStringLiteral("UPDATE P_Money SET SaleTotal = ?, TickTotal = ?, CTotal = ?, B_ID = '001', is_Check = 1 WHERE Aut_ID = ?"),
                       {QVariant::fromValue(sold.sales), QVariant::fromValue(sold.vouchers), QVariant::fromValue(difference), shift});
        }
    }
}

// The fixed assets of the chain, depreciated month by month through November 2026 (the
// December charge is left for the user to run); the office computer was scrapped in June.
void fillDemoAssets(pk::Database &db)
{
    // Asset types use a two-level code: a four-digit top level and eight-digit children that begin
    // with their parent's code.
    insertAll(db, QStringLiteral("INSERT INTO F_CapitalType (CapitalID, Name, LevelNum) VALUES (?, ?, ?)"),
              {{"0001", QStringLiteral("电子设备"), 1}, {"00010001", QStringLiteral("收银设备"), 2},
               {"00010002", QStringLiteral("电脑及网络设备"), 2}, {"0002", QStringLiteral("运输设备"), 1},
               {"0003", QStringLiteral("店铺设施"), 1}, {"00030001", QStringLiteral("货架冷柜"), 2}});
    insertAll(db, QStringLiteral("INSERT INTO F_CapitalAddWay (C_ID, Name) VALUES (?, ?)"),
              {{"001", QStringLiteral("购入")}, {"002", QStringLiteral("自建")}, {"003", QStringLiteral("投资者投入")},
               {"004", QStringLiteral("捐赠")}});
    insertAll(db, QStringLiteral("INSERT INTO F_CapitalReduceWay (C_ID, Name) VALUES (?, ?)"),
              {{"001", QStringLiteral("出售")}, {"002", QStringLiteral("报废")}, {"003", QStringLiteral("盘亏")},
               {"004", QStringLiteral("调出")}});
    insertAll(db, QStringLiteral("INSERT INTO F_CapitalUseState (U_ID, Name) VALUES (?, ?)"),
              {{"001", QStringLiteral("在用")}, {"002", QStringLiteral("未使用")}, {"003", QStringLiteral("经营租出")}});
    // Each row gives the value, residual rate, residual value, life in months, monthly rate and
    // monthly charge. The charge is the value times the monthly rate, cut to whole yuan: 4800 ×
    // 0.0278 = 133.44 is stored as 133. The truck has no life in months; instead it has a total of
    // 300000 kilometres, and its monthly work is filled in before each run.
    insertAll(db, QStringLiteral("INSERT INTO F_Capital (C_CardID, C_ID, C_Name, CapitalID, C_UnitRate, AreaID, C_Producter, AddID, U_ID, "
                                 "C_IDate, C_StoreAddress, ZJ_ID, ZJWay, C_Worth, C_PareWorth, C_PareWorthRate, C_LeaveWorth, C_UserMonth, "
                                 "C_MonthOldRate, C_MonthOldNum, C_WorkTotal, C_WorkUnit, C_WorkNum) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {{"001", "ZC0001", QStringLiteral("收银机"), "00010001", QStringLiteral("触摸屏双屏"), "00010002", QStringLiteral("杭州商通电子"),
                "001", "001", QDate(2025, 11, 10), QStringLiteral("一号门店收银台"), "Z01", 0, money("4800"), money("4800"), money("0.05"),
                money("240"), 36, money("0.0278"), money("133"), QVariant(), QVariant(), QVariant()},
               {"002", "ZC0002", QStringLiteral("电子秤"), "00010001", QStringLiteral("30kg"), "00010001", QStringLiteral("上海衡器厂"), "001",
                "001", QDate(2026, 2, 20), QStringLiteral("生鲜区"), "Z01", 0, money("1200"), money("1200"), money("0.05"), money("60"), 36,
                money("0.0278"), money("33"), QVariant(), QVariant(), QVariant()},
               {"003", "ZC0003", QStringLiteral("商用冷柜"), "00030001", QStringLiteral("三门立式"), "00020001", QStringLiteral("广州冷链设备"),
                "001", "001", QDate(2025, 12, 1), QStringLiteral("总仓"), "Z01", 1, money("15800"), money("15800"), money("0.05"),
                money("790"), 60, money("0.0167"), money("263"), QVariant(), QVariant(), QVariant()},
               {"004", "ZC0004", QStringLiteral("配送货车"), "0002", QStringLiteral("4.2米厢式"), "00010002", QStringLiteral("江淮汽车"), "003",
                "001", QDate(2025, 12, 15), QStringLiteral("总仓停车场"), "Z03", 0, money("98000"), money("98000"), money("0.05"),
                money("4900"), 0, QVariant(), QVariant(), money("300000"), QStringLiteral("公里"), QVariant()},
               {"005", "ZC0005", QStringLiteral("办公电脑"), "00010002", QStringLiteral("i5/16G"), "00010002", QStringLiteral("联想"), "001",
                "001", QDate(2025, 6, 1), QStringLiteral("财务部"), "Z01", 0, money("5600"), money("5600"), money("0.05"), money("280"), 36,
                money("0.0278"), money("155"), QVariant(), QVariant(), QVariant()},
               {"006", "ZC0006", QStringLiteral("货架"), "00030001", QStringLiteral("双面钢制"), "00010002", QStringLiteral("杭州货架厂"), "002",
                "002", QDate(2026, 12, 5), QStringLiteral("二号门店"), "Z01", 0, money("3000"), money("3000"), money("0.05"), money("150"),
                60, money("0.0167"), money("50"), QVariant(), QVariant(), QVariant()}});

    // The asset vendors V009 and V010 are inserted by fillDemoPartners, which runs earlier in
    // fillDemoData.
    db.execute(QStringLiteral("UPDATE F_Capital SET VendorID = 'V009' WHERE C_ID IN ('ZC0001', 'ZC0002')"));
    db.execute(QStringLiteral("UPDATE F_Capital SET VendorID = 'V010' WHERE C_ID = 'ZC0003'"));

    // Runs depreciation once per month, always with the 28th of that month.
    pk::AssetDepreciation depreciation(db);
    // Kilometres driven in months 1 to 11, one entry per month, read at index month - 1. The array
    // must keep eleven entries for the loop below.
    const int kilometres[] = {3800, 4200, 3950, 4500, 4100, 3700, 4300, 4600, 4000, 3900, 4400};
    for (int month = 1; month <= 11; ++month) {
        // The truck is depreciated by work done, so the month's kilometres must be in C_WorkNum
        // before that month's run.
        db.execute(QStringLiteral("UPDATE F_Capital SET C_WorkNum = ? WHERE C_ID = 'ZC0004'"), {kilometres[month - 1]});
        depreciation.MP_JTCapital(QDate(2026, month, 28));
        // The computer is disposed with reduce way 002 right after the run for month 6, so the
        // runs for months 7 to 11 happen after its disposal.
        if (month == 6)
            pk::AssetRegister(db).dispose(QStringLiteral("ZC0005"), QStringLiteral("002"));
    }
}

// ---- partners: vendors and clients with their contacts and open amounts ----

struct DemoVendor
{
    const char *id;
    const char *name;
    const char *fullName;
    const char *type;
    const char *area;
    const char *contact;
    const char *mobile;
    const char *phone;
    const char *address;
    const char *payable; // V_BeforePay
    const char *paid;    // V_FactPay
};

// Vendor ids must match the V_ID codes used in the goods catalogue, the stock-in bills and the
// asset updates. Payable minus paid is the open amount, for example 12680.50 - 8000 = 4680.50 for
// the first vendor.
const DemoVendor Vendors[] = {
    {"V001", "宝洁日化", "杭州宝洁日化用品经销有限公司", "001", "00010002", "周敏", "13906512873", "0571-86917322", "杭州市拱墅区莫干山路1418号", "12680.50", "8000"},
    {"V002", "康统食品", "杭州康统食品批发有限公司", "002", "00010002", "吴刚", "13858036621", "0571-88230419", "杭州市余杭区良渚街道好运街97号", "5630", "5630"},
    {"V003", "可乐饮料", "浙江中粮可口可乐饮料有限公司", "001", "00010002", "郑凯", "15957183340", "0571-86728805", "杭州市钱塘区11号大街288号", "23415.60", "20000"},
    {"V004", "鲜果合作社", "萧山鲜果专业合作社", "003", "00010002", "钱玉芬", "13777428915", "0571-82751036", "杭州市萧山区瓜沥镇航坞路66号", "3280", "1500"},
    {"V005", "乳品配送", "杭州乳品配送中心", "002", "00010001", "冯雪", "18967105528", "0571-85391207", "杭州市西湖区转塘街道双流路12号", "8745.20", "8745.20"},
    {"V006", "休闲食品", "上海休闲食品批发市场", "002", "00010001", "陈亮", "13601882749", "021-56081235", "上海市静安区共和新路3088号", "6120", "3000"},
    {"V007", "零食总汇", "义乌零食总汇商行", "002", "00010002", "褚红霞", "15888920316", "0579-85217460", "义乌市稠城街道篁园路182号", "2960.80", "0"},
    {"V008", "粮油调味", "杭州粮油调味品有限公司", "002", "00010002", "卫东升", "13516815092", "0571-87065548", "杭州市上城区秋涛北路72号", "15890", "12000"},
    // The suppliers of the fixed assets.
    {"V009", "商通电子", "杭州商通电子设备有限公司", "002", "00010002", "潘志远", "13867459021", "0571-88472153", "杭州市西湖区教工路88号", "0", "0"},
    {"V010", "冷链设备", "广州冷链设备销售有限公司", "002", "00020001", "邓海波", "13724586310", "020-87316642", "广州市白云区广园中路268号", "2400", "0"},
};

struct DemoClient
{
    const char *id;
    const char *name;
    const char *fullName;
    const char *type;
    const char *area;
    const char *contact;
    const char *mobile;
    const char *phone;
    const char *address;
    const char *receivable; // C_BeforePay
    const char *received;   // C_FactPay
    const char *credit;     // C_Creid
};

// Private clients have an empty full name and phone. textOrNull writes those as NULL, while the
// other text fields are written as given.
const DemoClient Clients[] = {
    {"C001", "西湖小学食堂", "杭州市西湖小学食堂", "003", "00010002", "方建平", "13588712036", "0571-87962215", "杭州市西湖区保俶路58号", "4860", "3000", "10000"},
    {"C002", "阳光酒店", "杭州阳光大酒店有限公司", "003", "00010002", "邵丽萍", "13989465127", "0571-85127766", "杭州市拱墅区环城北路305号", "12650.40", "12650.40", "30000"},
    {"C003", "建华超市", "萧山建华便民超市", "002", "00010002", "俞建华", "15824187350", "0571-82623418", "杭州市萧山区城厢街道人民路211号", "3560", "1200", "5000"},
    {"C004", "李老板", "城东批发部", "002", "00010002", "李国强", "13705716648", "", "杭州市上城区艮山西路233号", "980.50", "0", "2000"},
    {"C005", "张女士", "", "001", "00010002", "张秀英", "18958123476", "", "杭州市拱墅区大关路99号3幢", "0", "0", "0"},
    {"C006", "海天物业", "上海海天物业管理有限公司", "003", "00010001", "汪振华", "13816529047", "021-64328819", "上海市徐汇区漕溪北路375号", "7380", "5000", "20000"},
    {"C007", "德信公司", "广州德信贸易有限公司", "002", "00020001", "黄志明", "13929548162", "020-38847261", "广州市天河区天河北路183号", "15200", "15200", "20000"},
    {"C008", "王先生", "", "001", "00010002", "王立新", "15267013385", "", "杭州市滨江区长河街道江虹路768号", "268", "0", "0"},
    {"C009", "绿城物业", "杭州绿城物业服务有限公司", "003", "00010002", "蒋丽华", "13656719825", "0571-88826610", "杭州市西湖区杭大路1号", "5420", "5420", "15000"},
    {"C010", "华联便利", "杭州华联便利连锁有限公司", "002", "00010002", "许伟", "18906817735", "0571-85072288", "杭州市上城区庆春路149号", "18760.50", "10000", "30000"},
    {"C011", "钱江幼儿园", "杭州市钱江幼儿园", "003", "00010002", "沈红梅", "13429118056", "0571-86571329", "杭州市上城区之江路101号", "2130", "2130", "5000"},
    {"C012", "刘阿姨", "", "001", "00010002", "刘桂芳", "15700085612", "", "杭州市拱墅区和睦路51号", "0", "0", "0"},
};

// An empty C string becomes a NULL value rather than an empty text.
QVariant textOrNull(const char *text)
{
    return qstrlen(text) ? QVariant(QString::fromUtf8(text)) : QVariant();
}

void fillDemoPartners(pk::Database &db)
{
    QList<QVariantList> vendors;
    for (const DemoVendor &v : Vendors) {
        const QString name = QString::fromUtf8(v.name);
        // CVJP gets the pinyin initials of the short name. Every vendor is assigned employee 003.
        vendors.append({QString::fromLatin1(v.id), name, QString::fromUtf8(v.fullName), pk::pinyinInitials(name), QString::fromLatin1(v.type),
                        QString::fromLatin1(v.area), QStringLiteral("003"), QString::fromUtf8(v.contact), QString::fromLatin1(v.mobile),
                        QString::fromLatin1(v.phone), QString::fromUtf8(v.address), money(v.payable), money(v.paid)});
    }
    insertAll(db, QStringLiteral("INSERT INTO B_Vendor (V_ID, V_Name, V_FullName, CVJP, TypeID, AreaID, E_ID, V_Relator, V_Mobile, V_Tel1, "
                                 "V_Addr, V_BeforePay, V_FactPay) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              vendors);

    QList<QVariantList> clients;
    int n = 0;
    for (const DemoClient &c : Clients) {
        const QString name = QString::fromUtf8(c.name);
        // Clients alternate between employees 003 and 005 by position, and PriceType cycles 0, 1,
        // 2. For example, the fourth client, n = 3, gets 005 and price type 0. D_Num is 1 for all.
        clients.append({QString::fromLatin1(c.id), name, textOrNull(c.fullName), pk::pinyinInitials(name), QString::fromLatin1(c.type),
                        QString::fromLatin1(c.area), QString::fromLatin1(n % 2 ? "005" : "003"), QString::fromUtf8(c.contact),
                        QString::fromLatin1(c.mobile), textOrNull(c.phone), QString::fromUtf8(c.address), n % 3, 1, money(c.receivable),
                        money(c.received), money(c.credit)});
        ++n;
    }
    insertAll(db, QStringLiteral("INSERT INTO B_Client (C_ID, C_Name, C_FullName, CVJP, TypeID, AreaID, E_ID, C_Relator, C_Mobile, C_Tel1, "
                                 "C_Addr, PriceType, D_Num, C_BeforePay, C_FactPay, C_Creid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              clients);
}

// ---- the words of money: payment kinds, income and expense classes, cash-flow items ----

void fillDemoMoneyWords(pk::Database &db)
{
    // Payment kinds with optional remarks. An empty QString is bound for a missing remark.
    insertAll(db, QStringLiteral("INSERT INTO B_Kuan (K_ID, K_Name, Remark) VALUES (?, ?, ?)"),
              {{"001", QStringLiteral("现金"), QString()}, {"002", QStringLiteral("转账支票"), QStringLiteral("工商银行基本户")},
               {"003", QStringLiteral("银行汇款"), QString()}, {"004", QStringLiteral("银行承兑汇票"), QStringLiteral("六个月期")}});
    // Income and expense classes. TypeName says which side each class is on.
    insertAll(db, QStringLiteral("INSERT INTO B_InCome (IC_ID, TypeName, IC_Name, Remark) VALUES (?, ?, ?, ?)"),
              {{"001", QStringLiteral("收入"), QStringLiteral("供应商促销费"), QString()},
               {"002", QStringLiteral("收入"), QStringLiteral("场地租金"), QStringLiteral("门口摊位")},
               {"003", QStringLiteral("收入"), QStringLiteral("废品回收"), QString()},
               {"004", QStringLiteral("支出"), QStringLiteral("水电费"), QString()},
               {"005", QStringLiteral("支出"), QStringLiteral("房租"), QStringLiteral("按季支付")},
               {"006", QStringLiteral("支出"), QStringLiteral("运输费"), QString()},
               {"007", QStringLiteral("支出"), QStringLiteral("办公用品"), QString()},
               {"008", QStringLiteral("支出"), QStringLiteral("员工餐费"), QString()}});
    // Each item with the number the cash-flow statement gives it and the way the cash goes.
    insertAll(db, QStringLiteral("INSERT INTO Fin_CashSubject (CSID, CS_Name, LevelNum, S_ID, CR) VALUES (?, ?, ?, ?, ?)"),
              {{"0001", QStringLiteral("经营活动产生的现金流量"), 1, "01", QVariant()},
               {"00010001", QStringLiteral("销售商品收到的现金"), 2, "0101", QStringLiteral("流入")},
               {"00010002", QStringLiteral("收到的其他与经营活动有关的现金"), 2, "0102", QStringLiteral("流入")},
               {"00010003", QStringLiteral("购买商品支付的现金"), 2, "0103", QStringLiteral("流出")},
               {"00010004", QStringLiteral("支付给职工的现金"), 2, "0104", QStringLiteral("流出")},
               {"00010005", QStringLiteral("支付的各项税费"), 2, "0105", QStringLiteral("流出")},
               {"0002", QStringLiteral("投资活动产生的现金流量"), 1, "02", QVariant()},
               {"00020001", QStringLiteral("处置固定资产收回的现金"), 2, "0201", QStringLiteral("流入")},
               {"00020002", QStringLiteral("购建固定资产支付的现金"), 2, "0202", QStringLiteral("流出")},
               {"0003", QStringLiteral("筹资活动产生的现金流量"), 1, "03", QVariant()},
               {"00030001", QStringLiteral("吸收投资收到的现金"), 2, "0301", QStringLiteral("流入")},
               {"00030002", QStringLiteral("偿还债务支付的现金"), 2, "0302", QStringLiteral("流出")}});
}

// ---- the member book: members of every category with their ledgers and points ----

struct DemoMember
{
    const char *card;
    const char *kind;     // VType
    const char *category; // VTID
    const char *name;
    const char *sex;
    const char *mobile;
    const char *address;
    QDate birthday;
    const char *discount;
    const char *spent;   // TotalMoney
    int points;          // Record, all earned at the tills so far
    QDate issued;
    QDateTime lastVisit;
};

// Cards 889006 to 889020 come after the five cards created in fillDemoData. Their categories must
// already exist in P_VIPType: three come from fillDemoData and two from the insert at the start of
// fillDemoMemberBook.
const DemoMember Members[] = {
    {"889006", "会员卡", "0001", "周晓梅", "女", "13957112468", "西湖区文一路115号", {1986, 4, 18}, "1", "1356.80", 1356, {2025, 3, 8}, {{2026, 12, 11}, {18, 42}}},
    {"889007", "储值卡", "00020002", "吴建华", "男", "15858203317", "拱墅区湖墅南路338号", {1975, 9, 2}, "0.95", "2890.50", 2890, {2025, 6, 1}, {{2026, 12, 10}, {9, 15}}},
    {"889008", "折扣卡", "0002", "郑丽娟", "女", "18667035592", "上城区解放路126号2单元", {1990, 12, 25}, "0.9", "4210", 4210, {2024, 11, 20}, {{2026, 12, 12}, {20, 5}}},
    {"889009", "会员卡", "0001", "孙志强", "男", "13735820146", "滨江区江南大道588号", {1982, 6, 30}, "1", "386.40", 386, {2026, 8, 16}, {{2026, 11, 30}, {12, 30}}},
    {"889010", "储值卡", "00020001", "何雨欣", "女", "15067128893", "余杭区五常大道181号", {1995, 1, 9}, "0.9", "6820", 6820, {2024, 5, 5}, {{2026, 12, 12}, {17, 48}}},
    {"889011", "会员卡", "0003", "马国庆", "男", "17758190324", "萧山区市心中路819号", {1978, 10, 1}, "0.88", "925.60", 925, {2023, 10, 1}, {{2026, 12, 9}, {13, 10}}},
    {"889012", "会员卡", "0001", "胡晓东", "男", "18868705127", "西湖区古墩路702号", {1988, 3, 21}, "1", "128", 128, {2026, 11, 2}, {{2026, 12, 1}, {19, 26}}},
    {"889013", "储值卡", "0002", "林婷婷", "女", "13605719862", "拱墅区莫干山路188号", {1992, 8, 14}, "0.95", "1745.30", 1745, {2025, 9, 9}, {{2026, 12, 8}, {11, 5}}},
    {"889014", "限次卡", "0001", "高建军", "男", "15990016473", "上城区望江路55号", {1970, 11, 11}, "1", "560", 560, {2026, 2, 14}, {{2026, 12, 6}, {8, 50}}},
    {"889015", "折扣卡", "00020002", "罗敏", "女", "13819145208", "滨江区浦沿路1066号", {1984, 5, 7}, "0.92", "3318.90", 3318, {2025, 1, 18}, {{2026, 12, 11}, {10, 20}}},
    {"889016", "会员卡", "0003", "梁宏伟", "男", "18758266031", "钱塘区下沙路300号", {1991, 2, 28}, "0.88", "412.70", 412, {2024, 7, 1}, {{2026, 12, 5}, {16, 35}}},
    {"889017", "储值卡", "00020001", "宋佳怡", "女", "13336187459", "西湖区天目山路398号", {1987, 7, 19}, "0.9", "9680", 9680, {2023, 12, 24}, {{2026, 12, 12}, {15, 2}}},
    {"889018", "会员卡", "0001", "谢文博", "男", "15168313920", "余杭区文一西路998号", {1999, 9, 9}, "1", "46.50", 46, {2026, 12, 3}, {{2026, 12, 3}, {18, 0}}},
    {"889019", "折扣卡", "0002", "韩雪", "女", "13588047716", "上城区清泰街460号", {1993, 11, 23}, "0.9", "2275.40", 2275, {2025, 4, 30}, {{2026, 12, 7}, {14, 44}}},
    {"889020", "会员卡", "0001", "唐振宇", "男", "18057122685", "拱墅区大关路21号", {1980, 12, 16}, "1", "803.20", 803, {2025, 10, 10}, {{2026, 12, 10}, {20, 30}}},
};

// What the stored-value members did with their cards: recharges (with the store's bonus
// rules) and purchases paid from the card, in time order.
struct DemoCardUse
{
    const char *card;
    QDateTime at;
    const char *amount; // positive: a recharge; negative: a purchase
    // The till receipt of a purchase. nullptr marks a recharge instead.
    const char *receipt;
};

// Uses must stay in time order within each card, because each purchase reads the card's current
// balance to compute the balance after it.
const DemoCardUse CardUses[] = {
    {"889007", {{2026, 10, 3}, {10, 12}}, "500", nullptr},
    {"889007", {{2026, 10, 19}, {18, 40}}, "-86.50", "XS20261019015"},
    {"889007", {{2026, 11, 21}, {9, 5}}, "-132.80", "XS20261121004"},
    {"889007", {{2026, 12, 10}, {9, 15}}, "-58.20", "XS20261210002"},
    {"889010", {{2026, 9, 1}, {11, 30}}, "1000", nullptr},
    {"889010", {{2026, 9, 18}, {19, 2}}, "-268", "XS20260918021"},
    {"889010", {{2026, 11, 11}, {20, 45}}, "-415.60", "XS20261111038"},
    {"889010", {{2026, 12, 1}, {10, 0}}, "500", nullptr},
    {"889010", {{2026, 12, 12}, {17, 48}}, "-97.30", "XS20261212027"},
    {"889013", {{2026, 11, 5}, {14, 20}}, "300", nullptr},
    {"889013", {{2026, 12, 8}, {11, 5}}, "-45.90", "XS20261208009"},
    {"889017", {{2026, 8, 8}, {16, 16}}, "2000", nullptr},
    {"889017", {{2026, 10, 1}, {12, 0}}, "-688", "XS20261001012"},
    {"889017", {{2026, 11, 28}, {15, 30}}, "-356.40", "XS20261128019"},
    {"889017", {{2026, 12, 12}, {15, 2}}, "-1028.60", "XS20261212022"},
};

// Adds fifteen members, the stored-value ledgers, the points rules, a weekend multiplier, gifts,
// manual point changes and two points exchanges. It must run after the goods exist, since several
// inserts select goods by name, and after fillDemoData's member categories.
void fillDemoMemberBook(pk::Database &db)
{
    // Adds the two categories that the members below use and fillDemoData does not create.
    insertAll(db, QStringLiteral("INSERT INTO P_VIPType (VTID, Name, LevelNum) VALUES (?, ?, ?)"),
              {{"00020002", QStringLiteral("银卡会员"), 2}, {"0003", QStringLiteral("员工会员"), 1}});
    QList<QVariantList> members;
    for (const DemoMember &m : Members) {
        const QString card = QString::fromLatin1(m.card);
        const bool stored = qstrcmp(m.kind, "储值卡") == 0;
        const QDateTime issued(m.issued, QTime(0, 0));
        // The serial, CCIP, is S for stored-value cards and M for the others, followed by the card
        // number.
        const QString serial = (stored ? QStringLiteral("S") : QStringLiteral("M")) + card;
        // Cards run three years less a day from issue, so a card issued on the 8th of a month
        // expires on the 7th three years later. The limited-use kind gets 20 uses and the others
        // 0. The member's points fill both Record and noUseRecord, and the statement fixes
        // UseRecord and YMoney at 0, so every card starts with no balance.
        members.append({card, QString::fromUtf8(m.kind), QString::fromLatin1(m.category), QString::fromUtf8(m.name), QString::fromUtf8(m.sex),
                        QStringLiteral("使用中"), money(m.discount), QString::fromUtf8(m.address), QString::fromLatin1(m.mobile), issued,
                        QDateTime(m.issued.addYears(3).addDays(-1), QTime(0, 0)), QDateTime(m.birthday, QTime(0, 0)),
                        serial, card, QStringLiteral("01"), qstrcmp(m.kind, "限次卡") == 0 ? 20 : 0, money(m.spent),
                        m.points, m.points, m.lastVisit});
    }
    insertAll(db, QStringLiteral("INSERT INTO P_VIP (VIP, VType, VTID, V_Name, V_Sex, UseState, DisCountNum, V_Addr, V_Mobil, BeginDate, "
                                 "EndDate, BirthDay, CCIP, COD, ZCFD, Times, TotalMoney, Record, noUseRecord, UseRecord, YMoney, "
                                 "is_VIPPrice, is_VIPDiscount, LastTime) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 1, 1, ?)"),
              members);
    // Seven of the limited-use card's 20 uses are marked as taken.
    db.execute(QStringLiteral("UPDATE P_VIP SET UseTime = 7 WHERE VIP = '889014'"));

    // The stored-value cards: issued empty, then recharged and spent at the tills.
    insertAll(db, QStringLiteral("INSERT INTO P_VIPMoneyCL (CLName, CMoney, SMoney, Remark) VALUES (?, ?, ?, ?)"),
              {{QStringLiteral("充值赠送"), 500, 30, QStringLiteral("充500送30")}, {QStringLiteral("充值赠送"), 1000, 80, QStringLiteral("充1000送80")}});
    // The branch, branch name and operator written on every ledger row of this loop.
    const pk::LedgerPlace shop{QStringLiteral("001"), QStringLiteral("一号门店"), QStringLiteral("王丽")};
    pk::Recharges recharges(db);
    for (const DemoCardUse &use : CardUses) {
        const QString card = QString::fromLatin1(use.card);
        const pk::Money amount = *pk::Money::parse(QLatin1String(use.amount));
        // Recharges go through the recharge service with this branch. The bonus rules inserted
        // just above are already in place when it runs.
        if (!use.receipt) {
            recharges.rechargeOne(card, amount, QStringLiteral("柜台充值"), use.at, shop);
            continue;
        }
        // A purchase reads the card's serial and its YMoney balance, then writes a purchase ledger
        // row whose balance is that balance plus the negative amount. For example, a balance of
        // 500.00 and -86.50 record 413.50.
        QSqlQuery member = db.exec(QStringLiteral("SELECT CCIP, YMoney FROM P_VIP WHERE VIP = ?"), {card});
        // The card must exist, since next() is not checked. The query is finished before the
        // ledger insert runs.
        member.next();
        const QVariant serial = member.value(0);
        const pk::Money balance = pk::Money::fromVariant(member.value(1)).value_or(pk::Money());
        member.finish();
        db.execute(QStringLiteral("INSERT INTO P_VIPMoney (VIP, CCIP, F_ID, F_Name, M_ID, CZTT, CMoney, YMoney, MDate, XFID, Operator) "
                                  "VALUES (?, ?, ?, ?, ?, '消费', ?, ?, ?, ?, ?)"),
                   {card, serial, shop.branchNumber, shop.branchName, QString::fromLatin1(use.receipt), QVariant::fromValue(amount),
                    QVariant::fromValue(balance + amount), use.at, QString::fromLatin1(use.receipt), QStringLiteral("孙静")});
    }

    // The points rules: upgrades by points, points per category and item, a rebate and
    // double points at weekends in December.
    insertAll(db, QStringLiteral("INSERT INTO P_RecordDiscount (Record, disCount) VALUES (?, ?)"),
              {{1000, money("0.95")}, {3000, money("0.92")}, {8000, money("0.88")}});
    // Parameters bind in placeholder order, Total and Record before the TypeID filter. The drinks
    // type gets 5 and 1, the drinks of type 00010005 get 10 and 2.
    insertAll(db, QStringLiteral("INSERT INTO P_GoodsType (TypeID, Name, Total, Record) SELECT TypeID, Name, ?, ? FROM B_GoodsType WHERE TypeID = ?"),
              {{5, 1, "00010001"}, {10, 2, "00010005"}, {10, 1, "00020001"}});
    // Item-level points for three goods, copied with their name and unit from the catalogue by
    // name.
    insertAll(db, QStringLiteral("INSERT INTO P_Goods (G_ID, G_Name, G_Unit, Record) SELECT G_ID, G_Name, G_Unit, ? FROM B_Goods WHERE G_Name = ?"),
              {{5, QStringLiteral("金龙鱼大豆油")}, {8, QStringLiteral("张裕干红葡萄酒")}, {3, QStringLiteral("蓝月亮洗衣液")}});
    // A rebate rate per category once points reach the stated class, 5000 for both rows here.
    insertAll(db, QStringLiteral("INSERT INTO P_VIPRecordFL (VTID, VTName, RecordClass, cFL, Remark) VALUES (?, ?, ?, ?, ?)"),
              {{"00020001", QStringLiteral("金卡会员"), 5000, money("0.01"), QStringLiteral("积分满5000返1%")},
               {"00020002", QStringLiteral("银卡会员"), 5000, money("0.005"), QStringLiteral("积分满5000返0.5%")}});
    // The multiplier row is built through the rules service in the order used here: open, add a
    // row, set its fields through multipliers(), post the row, then save.
    pk::PointsRules rules(db);
    rules.open();
    rules.addMultiplier();
    pk::Dataset &weekends = rules.multipliers();
    weekends.setValue(u"VTID", QStringLiteral("0002"));
    weekends.setValue(u"VTName", QStringLiteral("贵宾会员"));
    weekends.setValue(u"BeginDate", QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    weekends.setValue(u"EndDate", QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    // week1 to week5 are set to 0. The remaining week fields keep whatever value the new row was
    // given when added.
    for (int day = 1; day <= 5; ++day)
        weekends.setValue(QStringLiteral("week%1").arg(day), 0);
    weekends.post();
    rules.save();

    // Points: the gifts they buy, points given and taken by hand, and two exchanges.
    const auto goods = [&db](const char *name) {
        return db.scalar(QStringLiteral("SELECT G_ID FROM B_Goods WHERE G_Name = ?"), {QString::fromUtf8(name)}).toString();
    };
    // Gifts that members can take for points. Each is found by name and dated the same day with 50
    // on hand.
    const struct
    {
        const char *name;
        const char *unit;
        int points;
    } gifts[] = {{"维达湿巾", "包", 60}, {"心相印抽纸", "包", 80}, {"立白洗洁精", "瓶", 200}, {"蓝月亮洗衣液", "瓶", 800}, {"金龙鱼大豆油", "桶", 1200}};
    QList<QVariantList> giftRows;
    for (const auto &g : gifts)
        giftRows.append({g.points, QDateTime(QDate(2026, 11, 1), QTime(0, 0)), goods(g.name), QString::fromUtf8(g.name), QString::fromUtf8(g.unit), 50});
    insertAll(db, QStringLiteral("INSERT INTO P_VIPRecordGoods (Record, UDate, G_ID, G_Name, G_Unit, Amount) VALUES (?, ?, ?, ?, ?, ?)"), giftRows);
    // Manual point changes: three additions and one reduction, each with its branch, operator and
    // time.
    insertAll(db, QStringLiteral("INSERT INTO P_VIPAddrecord (P_VIP, F_ID, AddRecord, RedureRecord, Remark, operator, useTime) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {{"889006", "001", 200, 0, QStringLiteral("生日月双倍积分"), QStringLiteral("王丽"), QDateTime(QDate(2026, 4, 18), QTime(10, 0))},
               {"889012", "001", 100, 0, QStringLiteral("推荐新会员奖励"), QStringLiteral("王丽"), QDateTime(QDate(2026, 11, 20), QTime(15, 30))},
               {"889009", "002", 0, 50, QStringLiteral("退货扣回积分"), QStringLiteral("赵强"), QDateTime(QDate(2026, 12, 2), QTime(11, 10))},
               {"889019", "001", 300, 0, QStringLiteral("店庆活动赠送"), QStringLiteral("王丽"), QDateTime(QDate(2026, 10, 1), QTime(9, 0))}});
    pk::MemberPoints points(db);
    // exchange returns a refusal text, empty when the exchange goes through. Card 889008 spends
    // 1200 × 1 + 60 × 3 = 1380 of its 4210 points.
    const QString refused = points.exchange(QStringLiteral("889008"), QStringLiteral("001"),
                    {{goods("金龙鱼大豆油"), QStringLiteral("金龙鱼大豆油"), QStringLiteral("桶"), pk::Money::fromUnits(1200 * pk::Money::Scale),
                      pk::Money::fromUnits(pk::Money::Scale)},
                     {goods("维达湿巾"), QStringLiteral("维达湿巾"), QStringLiteral("包"), pk::Money::fromUnits(60 * pk::Money::Scale),
                      pk::Money::fromUnits(3 * pk::Money::Scale)}});
    // Card 889017 spends 800 × 2 = 1600 of its 9680 points. The Q_ASSERT below checks both results
    // only in debug builds; release builds ignore a refusal.
    const QString alsoRefused = points.exchange(QStringLiteral("889017"), QStringLiteral("001"),
                    {{goods("蓝月亮洗衣液"), QStringLiteral("蓝月亮洗衣液"), QStringLiteral("瓶"), pk::Money::fromUnits(800 * pk::Money::Scale),
                      pk::Money::fromUnits(2 * pk::Money::Scale)}});
    // The members above hold enough points: a refusal means the demo data no longer fit together.
    Q_ASSERT(refused.isEmpty() && alsoRefused.isEmpty());
}

} // namespace

// Fills the whole demo. An empty pictureFolder skips drawing goods pictures.
void fillDemoData(pk::Database &db, const QString &pictureFolder)
{
    // Every write goes through this one transaction. The single commit is the function's last
    // step.
    pk::Transaction transaction(db);

    // Store 02 is the only store marked as a POS store; tills 01 and 02 belong to it.
    insertAll(db, QStringLiteral("INSERT INTO B_Store (StoreID, S_Name, S_Addr, is_Pos) VALUES (?, ?, ?, ?)"),
              {{"01", QStringLiteral("总仓"), QStringLiteral("人民路88号"), 0},
               {"02", QStringLiteral("一号门店"), QStringLiteral("解放路12号"), 1},
               {"03", QStringLiteral("二号门店"), QStringLiteral("中山北路207号"), 0}});
    insertAll(db, QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name, B_Addr, Remark) VALUES (?, ?, ?, ?)"),
              {{"002", QStringLiteral("工商银行"), QStringLiteral("6222 0202 1234 5678"), QStringLiteral("基本户")},
               {"003", QStringLiteral("建设银行"), QStringLiteral("6227 0011 8765 4321"), QString()}});
    insertAll(db, QStringLiteral("INSERT INTO B_KuanWay (W_ID, W_Name, B_ID, WRate) VALUES (?, ?, ?, ?)"),
              {{"002", QStringLiteral("银行卡"), "002", 1}, {"003", QStringLiteral("支付宝"), "002", 1},
               {"004", QStringLiteral("微信支付"), "002", 1}, {"005", QStringLiteral("港币"), "001", 0.92}});
    insertAll(db, QStringLiteral("INSERT INTO B_ClientType (TypeID, T_Name) VALUES (?, ?)"),
              {{"001", QStringLiteral("零售客户")}, {"002", QStringLiteral("批发客户")}, {"003", QStringLiteral("单位客户")}});
    insertAll(db, QStringLiteral("INSERT INTO B_VendorType (TypeID, V_Name) VALUES (?, ?)"),
              {{"001", QStringLiteral("生产厂家")}, {"002", QStringLiteral("批发商")}, {"003", QStringLiteral("农户合作社")}});
    insertAll(db, QStringLiteral("INSERT INTO B_Department (DepID, DepName) VALUES (?, ?)"),
              {{"001", QStringLiteral("总经办")}, {"002", QStringLiteral("采购部")}, {"003", QStringLiteral("营业部")},
               {"004", QStringLiteral("财务部")}});
    insertAll(db, QStringLiteral("INSERT INTO B_Discount (D_ID, D_Name, D_Num) VALUES (?, ?, ?)"),
              {{"001", QStringLiteral("会员九五折"), 95}, {"002", QStringLiteral("员工九折"), 90}});
    insertAll(db, QStringLiteral("INSERT INTO B_Tank (Tank, TName, TRate) VALUES (?, ?, ?)"),
              {{"001", QStringLiteral("烟酒专柜"), 0.08}, {"002", QStringLiteral("熟食专柜"), 0.12}});
    // IO is 0 for the stock-in type and 1 for the two stock-out types.
    insertAll(db, QStringLiteral("INSERT INTO B_InOutStoreType (IO_ID, IO_Name, TypeName, IO) VALUES (?, ?, ?, ?)"),
              {{"001", QStringLiteral("盘盈入库"), QStringLiteral("入库"), 0}, {"002", QStringLiteral("报损出库"), QStringLiteral("出库"), 1},
               {"003", QStringLiteral("领用出库"), QStringLiteral("出库"), 1}});
    // The statement fixes isVIP and isStore at 1 and updownDate at 7 for both branches.
    insertAll(db, QStringLiteral("INSERT INTO L_FD (L_ID, L_Name, TType, LMan, Tel, Addr, WlDates, PriceType, isVIP, isStore, updownDate) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 7)"),
              {{"001", QStringLiteral("一号门店"), QStringLiteral("直营店"), QStringLiteral("王丽"), QStringLiteral("0571-85012345"),
                QStringLiteral("解放路12号"), 3, 8},
               {"002", QStringLiteral("二号门店"), QStringLiteral("加盟店"), QStringLiteral("赵强"), QStringLiteral("0571-86023456"),
                QStringLiteral("中山北路207号"), 5, 8}});

    // Area codes follow the same two-level scheme as the other trees. Vendors, clients and assets
    // name the eight-digit ones.
    insertAll(db, QStringLiteral("INSERT INTO B_Area (AreaID, Name, LevelNum) VALUES (?, ?, ?)"),
              {{"0001", QStringLiteral("华东"), 1}, {"00010001", QStringLiteral("上海"), 2}, {"00010002", QStringLiteral("杭州"), 2},
               {"0002", QStringLiteral("华南"), 1}, {"00020001", QStringLiteral("广州"), 2}});
    // tNo is the prefix of the goods codes of a type: drinks with 1001 get codes beginning 1001.
    // The goods loop looks it up for each row, so types must be inserted first.
    insertAll(db, QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES (?, ?, ?, ?)"),
              {{"0001", QStringLiteral("食品"), 1, "10"}, {"00010001", QStringLiteral("饮料"), 2, "1001"},
               {"00010002", QStringLiteral("休闲食品"), 2, "1002"}, {"00010003", QStringLiteral("粮油调味"), 2, "1003"},
               {"00010004", QStringLiteral("方便食品"), 2, "1004"}, {"00010005", QStringLiteral("酒类"), 2, "1005"},
               {"0002", QStringLiteral("日用品"), 1, "20"},
               {"00020001", QStringLiteral("洗护用品"), 2, "2001"}, {"00020002", QStringLiteral("纸品"), 2, "2002"},
               {"0003", QStringLiteral("生鲜"), 1, "30"}, {"00030001", QStringLiteral("水果"), 2, "3001"}});
    // is_In and is_Out mark income and expense items.
    insertAll(db, QStringLiteral("INSERT INTO B_FateItem (FateID, Name, LevelNum, is_In, is_Out) VALUES (?, ?, ?, ?, ?)"),
              {{"0001", QStringLiteral("营业收入"), 1, 1, 0}, {"00010001", QStringLiteral("租金收入"), 2, 1, 0},
               {"00010002", QStringLiteral("供应商返利"), 2, 1, 0}, {"0002", QStringLiteral("费用支出"), 1, 0, 1},
               {"00010003", QStringLiteral("废品回收收入"), 2, 1, 0}, {"00020001", QStringLiteral("水电费"), 2, 0, 1},
               {"00020002", QStringLiteral("员工工资"), 2, 0, 1}, {"00020003", QStringLiteral("房租"), 2, 0, 1},
               {"00020004", QStringLiteral("运输费"), 2, 0, 1}, {"00020005", QStringLiteral("广告宣传费"), 2, 0, 1},
               {"00020006", QStringLiteral("办公用品"), 2, 0, 1}});
    // The money words go in before the goods and the tills that follow.
    fillDemoMoneyWords(db);
    insertAll(db, QStringLiteral("INSERT INTO B_Standy (S_ID, Name, LevelNum, StoreID) VALUES (?, ?, ?, ?)"),
              {{"0001", QStringLiteral("A区"), 1, "01"}, {"00010001", QStringLiteral("A区1号货架"), 2, "01"},
               {"00010002", QStringLiteral("A区2号货架"), 2, "01"}, {"0002", QStringLiteral("B区冷柜"), 1, "01"}});

    // isYW is 1 for employees 003 and 005, the two that the clients are assigned to.
    insertAll(db, QStringLiteral("INSERT INTO B_Employee (E_ID, E_Name, E_Sex, E_Department, E_Title, E_Mobil, E_InDate, E_Wage, isYW) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {{"001", QStringLiteral("陈建国"), QStringLiteral("男"), QStringLiteral("总经办"), QStringLiteral("总经理"),
                QStringLiteral("13905710001"), QDate(2015, 3, 1), money("9800"), 0},
               {"002", QStringLiteral("王丽"), QStringLiteral("女"), QStringLiteral("营业部"), QStringLiteral("店长"),
                QStringLiteral("13905710002"), QDate(2017, 6, 12), money("6500"), 0},
               {"003", QStringLiteral("李明"), QStringLiteral("男"), QStringLiteral("采购部"), QStringLiteral("采购员"),
                QStringLiteral("13905710003"), QDate(2018, 9, 3), money("5200"), 1},
               {"004", QStringLiteral("张晓燕"), QStringLiteral("女"), QStringLiteral("财务部"), QStringLiteral("会计"),
                QStringLiteral("13905710004"), QDate(2019, 2, 18), money("5600"), 0},
               {"005", QStringLiteral("刘洋"), QStringLiteral("男"), QStringLiteral("营业部"), QStringLiteral("业务员"),
                QStringLiteral("13905710005"), QDate(2020, 4, 7), money("4800"), 1},
               {"006", QStringLiteral("赵强"), QStringLiteral("男"), QStringLiteral("营业部"), QStringLiteral("店长"),
                QStringLiteral("13905710006"), QDate(2021, 8, 23), money("6200"), 0},
               {"007", QStringLiteral("孙静"), QStringLiteral("女"), QStringLiteral("营业部"), QStringLiteral("收银员"),
                QStringLiteral("13905710007"), QDate(2022, 11, 1), money("4200"), 0}});

    // Partners go in before the goods, stock-in bills and assets that name their ids.
    fillDemoPartners(db);

    // Goods with their stock rows in every store.
    QSqlQuery insertGoods = db.prepare(QStringLiteral(
        "INSERT INTO B_Goods (G_ID, G_Name, G_FullName, G_PinYin, G_BarCode, G_Unit, G_UnitRate, TypeID, V_ID, G_Manufacturer, G_Price, "
        "G_SalePrice, V_Price, G_TradePrice, G_LastPrice, GG_ID, G_MaxStoreNum, G_MinStoreNum) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Current stock and opening stock are written with the same quantity and cost, so every store
    // opens where it stands.
    QSqlQuery insertStock = db.prepare(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID, S_Sum, Price) VALUES (?, ?, ?, ?)"));
    QSqlQuery insertOpening = db.prepare(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum, Price) VALUES (?, ?, ?, ?)"));
    // A running serial per goods type, used to number codes within the type.
    QHash<QString, int> serials;
    int index = 0;
    for (const DemoGoods &g : Goods) {
        const QString type = QString::fromLatin1(g.type);
        // The type's prefix is looked up, then the serial is padded to fill nine characters. The
        // first drinks item gets 100100001, and the gift box later takes 100100009 after the eight
        // drinks.
        const QString prefix = db.scalar(QStringLiteral("SELECT tNo FROM B_GoodsType WHERE TypeID = ?"), {type}).toString();
        const QString code = prefix + pk::zeroPad(9 - int(prefix.size()), QString::number(++serials[type]));
        const QString name = QString::fromUtf8(g.name);
        const pk::Money cost = *pk::Money::parse(QString::fromLatin1(g.cost));
        const pk::Money price = *pk::Money::parse(QString::fromLatin1(g.price));
        // Fresh goods are those whose type lies under 0003.
        const bool fresh = type.startsWith(u"0003");
        // Fresh goods carry scale codes, numbered as the goods record numbers them.
        const QVariant barcode = fresh                 ? QVariant(pk::GoodsBook(db).nextBarcode(true))
                               : qstrlen(g.barcodeBody) ? QVariant(withCheckDigit(QString::fromLatin1(g.barcodeBody)))
                                                        : QVariant();
        // V_Price is the sale price times 0.95 and G_TradePrice times 0.9, both rounded to two
        // decimals: 2.00 gives 1.90 and 1.80. G_LastPrice starts at the cost, fresh goods get
        // GG_ID 1, and every item gets a maximum stock of 500 and a minimum of 10.
        db.run(insertGoods, {code, name, name, pk::pinyinInitials(name), barcode,
                             QString::fromUtf8(g.unit), QString::fromUtf8(g.packing), type, QString::fromLatin1(g.vendor),
                             QString::fromUtf8(g.manufacturer), QVariant::fromValue(cost), QVariant::fromValue(price),
                             QVariant::fromValue(price.multipliedBy(*pk::Money::parse(u"0.95")).rounded(2)), QVariant::fromValue(price.multipliedBy(*pk::Money::parse(u"0.9")).rounded(2)),
                             QVariant::fromValue(cost), fresh ? 1 : 0, 500, 10});
        for (int store = 1; store <= 3; ++store) {
            const QString storeId = pk::zeroPad(2, QString::number(store));
            // Store 01 gets 120 to 419 units, and the other stores 0 to 59. For index 2, store 01
            // holds 120 + 74 = 194, store 02 holds (26 + 14) % 60 = 40, and store 03 holds 47.
            const int quantity = store == 1 ? 120 + (index * 37) % 300 : (index * 13 + store * 7) % 60;
            db.run(insertStock, {storeId, code, quantity, QVariant::fromValue(cost)});
            db.run(insertOpening, {storeId, code, quantity, QVariant::fromValue(cost)});
        }
        ++index;
    }

    // Packing units with their own barcodes, priced at their rate times the unit's cost.
    QSqlQuery insertPacking = db.prepare(QStringLiteral(
        "INSERT INTO B_GoodsCodeBar (G_ID, G_BarCode, G_Unit, G_UnitRate, Rate, G_Price, G_SalePrice, G_TradePrice, isBase) "
        "SELECT G_ID, ?, ?, ?, ?, G_Price * ?, ?, ?, 0 FROM B_Goods WHERE G_Name = ?"));
    // The packing unit's purchase price is the goods' G_Price times the rate, so the first entry's
    // case costs 0.95 × 24 = 22.80. Its sale and trade prices both take the packing's own price.
    for (const DemoPacking &p : Packings) {
        const QString name = QString::fromUtf8(p.goodsName);
        db.run(insertPacking, {withCheckDigit(QString::fromLatin1(p.barcodeBody)), QString::fromUtf8(p.unit),
                               QStringLiteral("%1入").arg(p.rate), p.rate, p.rate, money(p.price), money(p.price), name});
    }
    // A gift box assembled from drinks.
    db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_FullName, G_PinYin, G_BarCode, G_Unit, G_UnitRate, TypeID, G_Price, "
                              "G_SalePrice, V_Price, G_TradePrice, isCombine) VALUES ('100100009', ?, ?, ?, ?, '盒', '6瓶装', '00010001', 9.6, 16.8, 15.9, 15, 1)"),
               {QStringLiteral("可乐雪碧礼盒"), QStringLiteral("可乐雪碧节日礼盒（各3瓶）"), pk::pinyinInitials(QStringLiteral("可乐雪碧礼盒")),
                withCheckDigit(QStringLiteral("690123459101"))});
    // Each of the two drinks enters the box three times. The box's cost of 9.6 is six bottles at
    // 1.60.
    db.execute(QStringLiteral("INSERT INTO B_GoodsCombine (G_ID, C_G_ID, C_Num, Remark) SELECT '100100009', G_ID, 3, '礼盒内' FROM B_Goods "
                              "WHERE G_Name IN (?, ?)"),
               {QStringLiteral("可口可乐"), QStringLiteral("雪碧")});
    // The gift box was not part of the catalogue loop, so its stock rows are seeded through the
    // stock service with that cost.
    pk::StockRows(db).seedGoods(QStringLiteral("100100009"), *pk::Money::parse(u"9.6"));
    // Base unit rows are added once all goods exist. The shelf-life batches and the till receipts
    // later read B_GoodsCodeBar.
    pk::GoodsBook(db).addMissingBaseUnitRows();

    // Purchases of the last months: the goods record shows each vendor's prices.
    insertAll(db, QStringLiteral("INSERT INTO D_StockIn (I_ID, I_Date, V_ID, StoreID) VALUES (?, ?, ?, '01')"),
              {{"RK20261001", QDate(2026, 10, 8), "V003"}, {"RK20261102", QDate(2026, 11, 12), "V003"},
               {"RK20261103", QDate(2026, 11, 20), "V002"}, {"RK20261201", QDate(2026, 12, 2), "V005"}});
    // The same vendor's goods are bought twice: first at 0.10 below cost, 240 each, then at cost,
    // 480 each. Each goods record therefore shows two different prices from that vendor.
    db.execute(QStringLiteral("INSERT INTO D_StockInDetail (I_ID, G_ID, I_Price, I_Amount, Total) "
                              "SELECT 'RK20261001', G_ID, G_Price - 0.1, 240, (G_Price - 0.1) * 240 FROM B_Goods WHERE V_ID = 'V003'"));
    db.execute(QStringLiteral("INSERT INTO D_StockInDetail (I_ID, G_ID, I_Price, I_Amount, Total) "
                              "SELECT 'RK20261102', G_ID, G_Price, 480, G_Price * 480 FROM B_Goods WHERE V_ID = 'V003'"));
    // One drinks item also comes from a second vendor at 0.05 above cost, so its record shows
    // prices from two vendors.
    db.execute(QStringLiteral("INSERT INTO D_StockInDetail (I_ID, G_ID, I_Price, I_Amount, Total) "
                              "SELECT 'RK20261103', G_ID, G_Price + 0.05, 120, (G_Price + 0.05) * 120 FROM B_Goods WHERE G_Name = ?"),
               {QStringLiteral("可口可乐")});
    db.execute(QStringLiteral("INSERT INTO D_StockInDetail (I_ID, G_ID, I_Price, I_Amount, Total) "
                              "SELECT 'RK20261201', G_ID, G_Price, 240, G_Price * 240 FROM B_Goods WHERE V_ID = 'V005'"));

    // Pictures are drawn only when a folder is given and it exists or can be created. Otherwise
    // the goods keep no picture.
    if (!pictureFolder.isEmpty() && QDir().mkpath(pictureFolder)) {
        // Only the drinks and snacks types get pictures, in code order. That order sets each
        // picture's colour.
        QSqlQuery pictured = db.exec(QStringLiteral("SELECT G_ID, G_Name FROM B_Goods WHERE TypeID IN ('00010001', '00010002') ORDER BY G_ID"));
        QList<std::pair<QString, QString>> goods;
        while (pictured.next())
            goods.append({pictured.value(0).toString(), pictured.value(1).toString()});
        // The rows are copied out and the query finished before the per-goods updates run on the
        // same connection.
        pictured.finish();
        int n = 0;
        for (const auto &[code, name] : goods) {
            // The file name is built from the goods code, picture slot 1 and the png suffix. Only
            // that name, not the full path, is stored in imgPath1.
            const QString file = pk::goodspictures::fileName(code, 1, QStringLiteral("png"));
            drawPicture(QDir(pictureFolder).filePath(file), name, n++);
            db.execute(QStringLiteral("UPDATE B_Goods SET imgPath1 = ?, imgStrect1 = 0 WHERE G_ID = ?"), {file, code});
        }
    }

    // A voucher batch for the spring promotion, approved, with its twenty vouchers.
    db.execute(QStringLiteral("INSERT INTO P_BuyTicket (BT_ID, BT_Date, Total, PerMoney, Amount, BeginDate, EndDate, Remark, Is_ShenHe) "
                              "VALUES ('001', ?, 1000, 50, 20, ?, ?, ?, 1)"),
               {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                QDateTime(QDate(2026, 12, 31), QTime(0, 0)), QStringLiteral("春季促销满200送50")});
    // Twenty vouchers of 50 each, matching the batch total of 1000. Their numbers use the same
    // pattern as the voucher memos on the till receipts.
    QSqlQuery insertVoucher = db.prepare(QStringLiteral(
        "INSERT INTO P_BuyTicketDetail (BT_ID, TNo, TMoney, ETime, isUse, isStop) VALUES ('001', ?, 50, ?, ?, 0)"));
    // The first six vouchers are marked used, the rest unused, and none is stopped.
    for (int n = 1; n <= 20; ++n)
        db.run(insertVoucher, {QStringLiteral("2026%1").arg(n, 4, 10, QLatin1Char('0')), QDateTime(QDate(2026, 12, 31), QTime(0, 0)), n <= 6 ? 1 : 0});

    // The tills run after the goods, their unit rows and the vouchers exist. Their days are
    // counted back from today, so receipt dates follow the day the demo is made.
    fillDemoPos(db, QDate::currentDate());
    // The salesmen earn 0.2% of what they sell.
    pk::CommissionBook(db).save({true, *pk::Money::parse(u"0.2"), pk::Money()});
    // Members of each card kind in two categories, with cards: the stored-value cards with their
    // balances and ledgers, the limited-uses card partly used, one member upgraded once.
    insertAll(db, QStringLiteral("INSERT INTO P_VIPType (VTID, Name, LevelNum) VALUES (?, ?, ?)"),
              {{"0001", "普通会员", 1}, {"0002", "贵宾会员", 1}, {"00020001", "金卡会员", 2}});
    // The five cards here share one issue date, and they expire two years less a day later.
    const QDateTime issued(QDate(2026, 1, 5), QTime(0, 0));
    const QDateTime expires(QDate(2028, 1, 4), QTime(0, 0));
    // 889003's YMoney of 260 matches the last balance in its ledger below. 889005 is reported lost
    // and has no serial. The loop that follows moves two birthdays so they fall 2 and 5 days after
    // today, keeping ages 41 and 36, so the birthday reminder finds them.
    insertAll(db, QStringLiteral("INSERT INTO P_VIP (VIP, VType, VTID, V_Name, V_Sex, CardNo, UseState, DisCountNum, V_Addr, V_Mobil, "
                                 "BeginDate, EndDate, BirthDay, CCIP, COD, ZCFD, Times, UseTime, YMoney, TotalMoney, Record, UseRecord, "
                                 "noUseRecord, is_VIPPrice, is_VIPDiscount, LastTime) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {{"889001", "会员卡", "0001", "李明", "男", "440101198003150011", "使用中", 1, "西湖区文三路12号", "13905713286", issued, expires,
                QDateTime(QDate(1980, 3, 15), QTime(0, 0)), "M889001", "889001", "01", 0, 0, 0, money("1268.5"), 1268, 200, 1068, 1, 0,
                QDateTime(QDate(2026, 12, 1), QTime(18, 20))},
               {"889002", "折扣卡", "0002", "王芳", "女", "440101198507220022", "使用中", money("0.9"), "拱墅区北京路8号", "15267120953", issued, expires,
                QDateTime(QDate(1985, 7, 22), QTime(0, 0)), "M889002", "889002", "01", 0, 0, 0, 3560, 3560, 0, 3560, 0, 1,
                QDateTime(QDate(2026, 12, 5), QTime(10, 5))},
               {"889003", "储值卡", "00020001", "张伟", "男", "440101197911300033", "使用中", money("0.95"), "上城区人民路3号", "13858017742", issued,
                expires, QDateTime(QDate(1979, 11, 30), QTime(0, 0)), "S889003", "889003", "01", 0, 0, 260, 940, 940, 100, 840, 1, 1,
                QDateTime(QDate(2026, 12, 8), QTime(19, 45))},
               {"889004", "限次卡", "0001", "赵静", "女", "440101199002140044", "使用中", 1, "上城区解放路5号", "18658172039", issued, expires,
                QDateTime(QDate(1990, 2, 14), QTime(0, 0)), "M889004", "889004", "01", 10, 3, 0, 300, 300, 0, 300, 0, 0,
                QDateTime(QDate(2026, 11, 28), QTime(15, 0))},
               {"889005", "储值卡", "0001", "陈刚", "男", "440101198812010055", "挂失中", 1, "滨江区东风路9号", "13738126604", issued, expires,
                QDateTime(QDate(1988, 12, 1), QTime(0, 0)), QVariant(), QVariant(), QVariant(), 0, 0, 500, 0, 0, 0, 0, 0, 0, QVariant()}});
    // Two birthdays fall in the coming week of the day the demo is made, for the reminder.
    for (const auto &[number, days, age] : {std::tuple{"889002", 2, 41}, std::tuple{"889004", 5, 36}})
        db.execute(QStringLiteral("UPDATE P_VIP SET BirthDay = ? WHERE VIP = ?"),
                   {QDateTime(QDate::currentDate().addDays(days).addYears(-age), QTime(0, 0)), QString::fromLatin1(number)});
    // Ledger of 889003: 1000 at creation, 200 recharged to 1200, then 940 spent down to 260.
    // 889005 has only its creation row of 500.
    insertAll(db, QStringLiteral("INSERT INTO P_VIPMoney (VIP, CCIP, F_ID, F_Name, M_ID, CZTT, CMoney, YMoney, MDate, XFID, Operator, Remark) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {{"889003", "S889003", "00", "00", "889003", "生成", 1000, 1000, issued, "889003", "管理员", "批量生成会员卡"},
               {"889003", "S889003", "01", "中山店", "20261120101500", "充值", 200, 1200, QDateTime(QDate(2026, 11, 20), QTime(10, 15)),
                QVariant(), "管理员", QVariant()},
               {"889003", "S889003", "01", "中山店", "XS20261208001", "消费", -940, 260, QDateTime(QDate(2026, 12, 8), QTime(19, 45)),
                "XS20261208001", "收银员", QVariant()},
               {"889005", "889005", "00", "00", "889005", "生成", 500, 500, issued, "889005", "管理员", "批量生成会员卡"}});
    // One upgrade record, from category 0001 at factor 1 to 00020001 at 0.95.
    insertAll(db, QStringLiteral("INSERT INTO P_VIPupgrad (VIP, UpGradDate, OldRecord, TType, OlddisCount, NewTType, NewdisCount, Remark) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {{"889003", QDateTime(QDate(2026, 9, 1), QTime(9, 0)), 800, "0001", 1, "00020001", money("0.95"), "积分满800升级"}});
    // The member book runs after the categories 0001, 0002 and 00020001 exist, since its members
    // use them.
    fillDemoMemberBook(db);

    // Company details and the receipt footer, stored as option name and value pairs.
    db.execute(QStringLiteral("INSERT INTO Dit_Option (OptionName, OptionValue) VALUES ('CompanyName', ?), ('CompanyAddr', ?), "
                              "('CompanyTel', ?), ('CompanyFax', ?), ('PrintBillRemark', ?)"),
               {QStringLiteral("阳光便利连锁有限公司"), QStringLiteral("杭州市人民路88号"), QStringLiteral("0571-85000088"),
                QStringLiteral("0571-85000089"), QStringLiteral("货物当面点清，售出商品凭小票七日内退换。")});
    // Assets come last among the data. They link to vendors V009 and V010, which fillDemoPartners
    // added.
    fillDemoAssets(db);
    // Commits everything written since the transaction was opened at the start.
    transaction.commit();
}
