/*
 * Generates the benchmark master data and installs it once per database. ensureBenchData migrates
 * the schema and compares the size marker in Dit_Option with the requested DataSize. It calls
 * generate only when the database holds no marker and no goods. generate draws every name, price
 * and pick from one fixed-seed Mersenne Twister over the word lists below. It writes the
 * goods-type tree first, because goods codes take their leaf type's prefix, then stores, vendors,
 * goods and clients, then the stock rows, base-unit rows and the marker, all in one transaction.
 * goodsListStatement is the query the goods-list benchmarks share.
 */
#include "benchdata.h"

#include "core/baseunitrows.h"
#include "core/codes.h"
#include "core/money.h"
#include "core/pinyin.h"
#include "core/schema/migrator.h"
#include "core/transaction.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <random>

namespace pk::bench {

namespace {

// Top-level goods types, used in order; at most these 20 are used whatever goodsTypes asks for,
// because top is capped at the list's size.
const QStringList TopTypes{
    QStringLiteral("饮料"), QStringLiteral("休闲食品"), QStringLiteral("粮油"), QStringLiteral("调味品"), QStringLiteral("乳制品"),
    QStringLiteral("酒类"), QStringLiteral("日化"), QStringLiteral("洗护"), QStringLiteral("纸品"), QStringLiteral("家居"),
    QStringLiteral("文具"), QStringLiteral("冷冻食品"), QStringLiteral("生鲜"), QStringLiteral("烟草"), QStringLiteral("母婴"),
    QStringLiteral("冲调"), QStringLiteral("糖果"), QStringLiteral("方便食品"), QStringLiteral("厨具"), QStringLiteral("小家电")};
// Word lists for pick(): a goods name joins a brand, a flavour and a product, and a vendor name
// starts with a brand.
const QStringList Brands{
    QStringLiteral("康师傅"), QStringLiteral("统一"), QStringLiteral("娃哈哈"), QStringLiteral("农夫山泉"), QStringLiteral("伊利"),
    QStringLiteral("蒙牛"), QStringLiteral("旺旺"), QStringLiteral("达利园"), QStringLiteral("金龙鱼"), QStringLiteral("海天"),
    QStringLiteral("李锦记"), QStringLiteral("心相印"), QStringLiteral("清风"), QStringLiteral("立白"), QStringLiteral("雕牌"),
    QStringLiteral("白象"), QStringLiteral("今麦郎"), QStringLiteral("徐福记"), QStringLiteral("良品"), QStringLiteral("三只松鼠"),
    QStringLiteral("光明"), QStringLiteral("银鹭"), QStringLiteral("香飘飘"), QStringLiteral("雀巢"), QStringLiteral("青岛")};
const QStringList Products{
    QStringLiteral("红烧牛肉面"), QStringLiteral("矿泉水"), QStringLiteral("纯牛奶"), QStringLiteral("酸奶"), QStringLiteral("绿茶"),
    QStringLiteral("冰红茶"), QStringLiteral("饼干"), QStringLiteral("薯片"), QStringLiteral("瓜子"), QStringLiteral("花生油"),
    QStringLiteral("酱油"), QStringLiteral("香醋"), QStringLiteral("面巾纸"), QStringLiteral("洗衣粉"), QStringLiteral("洗洁精"),
    QStringLiteral("牙膏"), QStringLiteral("香皂"), QStringLiteral("啤酒"), QStringLiteral("奶糖"), QStringLiteral("巧克力"),
    QStringLiteral("八宝粥"), QStringLiteral("火腿肠"), QStringLiteral("速冻水饺"), QStringLiteral("大米"), QStringLiteral("挂面"),
    QStringLiteral("咖啡"), QStringLiteral("奶茶"), QStringLiteral("果汁"), QStringLiteral("蛋糕"), QStringLiteral("牛肉干")};
const QStringList Flavours{
    QStringLiteral(""), QStringLiteral("原味"), QStringLiteral("香辣"), QStringLiteral("草莓味"), QStringLiteral("低糖"),
    QStringLiteral("经典装"), QStringLiteral("家庭装"), QStringLiteral("清香型"), QStringLiteral("特浓"), QStringLiteral("新品")};
// One of these is drawn as each goods item's unit.
const QStringList Units{QStringLiteral("瓶"), QStringLiteral("袋"), QStringLiteral("盒"), QStringLiteral("个"), QStringLiteral("包"),
                        QStringLiteral("箱"), QStringLiteral("桶")};

// Twelve digits ("69" and the serial padded to ten) plus the check digit from ean13CheckDigit;
// serial 42 gives 690000000042 followed by its check digit. The check result is dereferenced
// directly, so the body must be one it accepts.
QString ean13(qint64 serial)
{
    const QString body = QStringLiteral("69") + QString::number(serial).rightJustified(10, u'0');
    return body + QString::number(*ean13CheckDigit(body));
}

// Identifies the generated size. The default DataSize gives "100000/200/50/100/100000", and a
// change to any field gives a different marker.
QString marker(const DataSize &size)
{
    return QStringLiteral("%1/%2/%3/%4/%5").arg(size.goods).arg(size.goodsTypes).arg(size.stores).arg(size.vendors).arg(size.clients);
}

void generate(Database &db, const DataSize &size)
{
    // The seed is fixed so that the same size draws the same sequence. Every draw below advances
    // this one generator, so adding, removing or reordering a draw shifts every value drawn after
    // it.
    std::mt19937 random(20261212);
    // Index by random() modulo the list size; the list must not be empty.
    auto pick = [&random](const QStringList &list) { return list.at(int(random() % list.size())); };
    // Draws a whole number from minCents up to maxCents - 1 and multiplies it by 100 before
    // Money::fromUnits; price(50, 20000) draws 50 to 19999. maxCents must exceed minCents, or the
    // modulo divides by zero.
    auto price = [&random](int minCents, int maxCents) {
        return QVariant::fromValue(Money::fromUnits(qint64(minCents + random() % (maxCents - minCents)) * 100));
    };

    // The commit comes last, after the marker, so the marker is only committed together with every
    // row generated here.
    Transaction transaction(db);
    QSqlQuery insertType = db.prepare(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES (?, ?, ?, ?)"));
    QStringList leafTypes, leafPrefixes;
    // Top-level count is goodsTypes / 10, at least 1 and at most the 20 names: 200 gives 20, the
    // smoke size of 20 gives 2, and 5 gives 1.
    const int top = std::min(int(TopTypes.size()), std::max(1, size.goodsTypes / 10));
    // Children share the rest evenly: (200 - 20) / 20 = 9 per top type, so 20 + 180 = 200 types.
    // Integer division can leave a remainder of types unused.
    const int childrenPerTop = std::max(0, (size.goodsTypes - top) / top);
    for (int t = 0; t < top; ++t) {
        // Top codes are "0001", "0002", … and their prefixes "10", "11", …; prefixes stay two
        // digits because there are at most 20 top types.
        const QString code = zeroPad(4, QString::number(t + 1));
        const QString prefix = QString::number(10 + t);
        db.run(insertType, {code, TopTypes.at(t), 1, prefix});
        for (int c = 0; c < childrenPerTop; ++c) {
            // Child 3 of type "0001" gets code "00010003" and prefix "1003"; only leaves are
            // collected, because goods are placed on leaves alone.
            const QString child = code + zeroPad(4, QString::number(c + 1));
            const QString childPrefix = prefix + zeroPad(2, QString::number(c + 1));
            db.run(insertType, {child, QString(TopTypes.at(t) + QStringLiteral("%1类").arg(c + 1)), 2, childPrefix});
            leafTypes << child;
            leafPrefixes << childPrefix;
        }
        // A top type with no children becomes a leaf itself, as when goodsTypes is 1, so leafTypes
        // is never empty and the goods loop always has a type to draw.
        if (childrenPerTop == 0) {
            leafTypes << code;
            leafPrefixes << prefix;
        }
    }

    QSqlQuery insertStore = db.prepare(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name, S_Addr) VALUES (?, ?, ?)"));
    // Store codes are "01", "02", … ("%1号门店" names), the same zero-padded form the other
    // benchmarks look up and sort by.
    for (int s = 1; s <= size.stores; ++s)
        db.run(insertStore, {zeroPad(2, QString::number(s)), QStringLiteral("%1号门店").arg(s), QStringLiteral("人民路%1号").arg(s * 7)});

    db.execute(QStringLiteral("INSERT INTO B_VendorType (TypeID, V_Name) VALUES ('001', '厂家'), ('002', '经销商')"));
    QSqlQuery insertVendor = db.prepare(QStringLiteral("INSERT INTO B_Vendor (V_ID, V_Name, CVJP, TypeID) VALUES (?, ?, ?, ?)"));
    QStringList vendorIds;
    for (int v = 1; v <= size.vendors; ++v) {
        const QString name = pick(Brands) + QStringLiteral("商贸%1部").arg(v);
        vendorIds << QStringLiteral("V%1").arg(v, 4, 10, QLatin1Char('0'));
        // Every third vendor (v divisible by 3) gets type 002, the others 001; CVJP holds the
        // pinyin initials of the name.
        db.run(insertVendor, {vendorIds.last(), name, pinyinInitials(name), v % 3 ? "001" : "002"});
    }

    QSqlQuery insertGoods = db.prepare(QStringLiteral(
        "INSERT INTO B_Goods (G_ID, G_Name, G_PinYin, G_BarCode, G_Unit, G_UnitRate, TypeID, V_ID, G_Price, G_SalePrice, "
        "V_Price, G_TradePrice, G_LastPrice, GStatus, GType) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int g = 0; g < size.goods; ++g) {
        // Draws the leaf index shared by the code prefix and TypeID, so a goods code always starts
        // with its own type's prefix.
        const int type = int(random() % leafTypes.size());
        const QString name = pick(Brands) + pick(Flavours) + pick(Products);
        const QVariant cost = price(50, 20000);
        // Sale price is the cost times a Money factor of 12000 to 14900 units (12000 plus 100
        // times a draw of 0 to 29).
        const Money sale = cost.value<Money>().multipliedBy(Money::fromUnits(12000 + qint64(random() % 30) * 100));
        // The prefix is followed by g + 1 padded to fill nine characters: prefix "1003" and g = 0
        // give "100300001". rightJustified pads but does not truncate, so serials wider than the
        // room make the code longer.
        const QString code = leafPrefixes.at(type) + QString::number(g + 1).rightJustified(9 - leafPrefixes.at(type).size(), u'0');
        // Trade-type prices are the sale price times 9500 and 9000 units, V_ID is NULL when there
        // are no vendors, and the unit rate is 50g to 1000g in steps of 50.
        db.run(insertGoods, {code, name, pinyinInitials(name), ean13(g + 1), pick(Units),
                             QStringLiteral("%1g").arg(50 * (1 + random() % 20)), leafTypes.at(type),
                             vendorIds.isEmpty() ? QVariant() : vendorIds.at(int(random() % vendorIds.size())), cost,
                             QVariant::fromValue(sale), QVariant::fromValue(sale.multipliedBy(Money::fromUnits(9500))),
                             QVariant::fromValue(sale.multipliedBy(Money::fromUnits(9000))), cost, QStringLiteral("正常"), QStringLiteral("购销")});
    }

    // Client type 002 ("批发客户") is the node the client-list tree benchmark clicks.
    db.execute(QStringLiteral("INSERT INTO B_ClientType (TypeID, T_Name) VALUES ('001', '零售客户'), ('002', '批发客户')"));
    QSqlQuery insertClient = db.prepare(QStringLiteral(
        "INSERT INTO B_Client (C_ID, C_Name, CVJP, TypeID, C_Mobile, C_BeforePay) VALUES (?, ?, ?, ?, ?, ?)"));
    const QStringList surnames{QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("赵"),
                               QStringLiteral("刘"), QStringLiteral("陈"), QStringLiteral("杨"), QStringLiteral("黄")};
    const QStringList given{QStringLiteral("伟"), QStringLiteral("芳"), QStringLiteral("娜"), QStringLiteral("敏"),
                            QStringLiteral("静"), QStringLiteral("强"), QStringLiteral("磊"), QStringLiteral("洋")};
    for (int c = 1; c <= size.clients; ++c) {
        // Surname, two given characters and the client's number, so names repeat in their
        // characters but stay distinct.
        const QString name = pick(surnames) + pick(given) + pick(given) + QString::number(c);
        // Ids run C0000001, C0000002, …; mobiles are "139" and eight digits; every fifth client is
        // type 002; every seventh gets a drawn prepayment, the others a zero Money.
        db.run(insertClient, {QStringLiteral("C%1").arg(c, 7, 10, QLatin1Char('0')), name, pinyinInitials(name),
                              c % 5 ? "001" : "002", QStringLiteral("139%1").arg(c, 8, 10, QLatin1Char('0')),
                              c % 7 ? QVariant::fromValue(Money()) : price(100, 100000)});
    }

    // One stock row per store and goods item, as the store and goods forms keep them.
    db.execute(QStringLiteral("INSERT INTO S_StoreGoodsSum (StoreID, G_ID, S_Sum, Price) "
                              "SELECT S.StoreID, G.G_ID, 0, G.G_Price FROM B_Store S CROSS JOIN B_Goods G"));
    // Both stock tables get one row per store and goods pair: 50 × 100,000 = 5,000,000 rows each
    // at the default size.
    db.execute(QStringLiteral("INSERT INTO S_InitStoreGoodsSum (StoreID, G_ID, Init_Sum, Price) "
                              "SELECT S.StoreID, G.G_ID, 0, G.G_Price FROM B_Store S CROSS JOIN B_Goods G"));
    // Runs after every goods row is inserted, inside the same transaction.
    baseunitrows::addMissing(db);
    // The marker goes in last, so a database whose generation failed holds no marker.
    db.execute(QStringLiteral("INSERT INTO Dit_Option (OptionName, OptionValue) VALUES ('BenchData', ?)"), {marker(size)});
    transaction.commit();
}

} // namespace

// Goods that are stopped are left out through the join condition on isStop. The type is an inner
// join, so goods without a matching type drop out too. Greenness, costing method, vendor and
// standard are left joins, so a missing one gives NULL names rather than a lost row.
QString goodsListStatement()
{
    return QStringLiteral(
        " SELECT G.*, T.Name AS TypeName, V.V_Name, GE.Name AS GreenName,  CW.Name AS CalcWayName,SD.Name AS StandyName  "
        "FROM B_Goods G Inner JOIN  B_GoodsType T ON G.TypeID = T.TypeID and G.isStop=0 LEFT OUTER JOIN  B_Greenness GE "
        "ON G.GG_ID = GE.GG_ID LEFT OUTER JOIN  B_CalcWay CW ON G.Cal_ID = CW.Cal_ID LEFT OUTER JOIN  B_Vendor V ON "
        "G.V_ID = V.V_ID LEFT OUTER JOIN  B_Standy SD ON G.S_ID = SD.S_ID ");
}

void ensureBenchData(Database &db, const DataSize &size)
{
    // Migrating first makes sure Dit_Option and the generated tables exist before they are
    // queried.
    SchemaMigrator::upgrade(db);
    const QString present = db.scalar(QStringLiteral("SELECT OptionValue FROM Dit_Option WHERE OptionName = 'BenchData'")).toString();
    // Exactly the requested size is already there: nothing is regenerated.
    if (present == marker(size))
        return;
    // Data is never overwritten. A marker for another size, or goods without any marker, is
    // refused: a database generated with the smoke sizes holds "2000/20/3/10/2000" and is refused
    // for the default size.
    if (!present.isEmpty() || db.exists(QStringLiteral("SELECT 1 FROM B_Goods")))
        throw DbError(DbErrorKind::Other, StatementKind::Other,
                      QStringLiteral("the benchmark database holds other data; give pkbench an empty database"));
    QElapsedTimer timer;
    timer.start();
    std::fprintf(stderr, "Generating %d goods, %d stores, %d clients ...\n", size.goods, size.stores, size.clients);
    generate(db, size);
    // Refreshes PostgreSQL's planner statistics after the bulk insert, so the first benchmarks do
    // not run with plans made for empty tables.
    if (db.engine() == Engine::PostgreSQL)
        db.exec(QStringLiteral("ANALYZE"));
    std::fprintf(stderr, "Generated in %.1f s\n", timer.elapsed() / 1000.0);
}

} // namespace pk::bench
