/*
 * Fills a new or upgraded database with its starting rows, grouped as schema steps for versions 1
 * and 2. These rows are lookup tables, barcode numbering, payment ways, list layouts in Dit_Grid
 * (grid columns plus find-bar fields), report templates in B_Report and depreciation methods.
 * Every list layout goes through seedListLayout, which turns ListColumn entries into Dit_Grid
 * rows. seedForeignShow registers the code and name columns a find-bar value list shows for a
 * table named as a column's foreignTable. markTotalledColumns only updates rows that other steps
 * have already inserted, so it is registered last.
 */
#include "schema.h"

#include "../database.h"
#include "../report/reporttemplate.h"

namespace pk::schema {

namespace {

// Prepares the statement once and runs it for each row, binding each row's values to the
// placeholders in order; an empty list inserts nothing.
void insertRows(Database &db, const QString &sql, const QList<QVariantList> &rows)
{
    QSqlQuery insert = db.prepare(sql);
    for (const QVariantList &row : rows)
        db.run(insert, row);
}

// Declared ahead because seedVersion1 calls it before its definition below.
void seedListLayouts(Database &db);

void seedVersion1(Database &db)
{
    // The dictionary classes; their names, such as "单位", are the Class values that rows like the
    // units below refer to.
    insertRows(db, QStringLiteral("INSERT INTO B_DitClass (C_ID, C_Name) VALUES (?, ?)"),
               {{"001", QStringLiteral("单位")}, {"002", QStringLiteral("职务")},
                {"003", QStringLiteral("文化程度")}, {"004", QStringLiteral("技术等级")}});

    QList<QVariantList> units;
    const QStringList unitNames{QStringLiteral("个"), QStringLiteral("件"), QStringLiteral("箱"), QStringLiteral("包"),
                                QStringLiteral("瓶"), QStringLiteral("袋"), QStringLiteral("盒"), QStringLiteral("条"),
                                QStringLiteral("支"), QStringLiteral("套"), QStringLiteral("千克"), QStringLiteral("斤")};
    // The unit codes are zero-padded to three characters: i = 0 gives "001" and the last unit, i =
    // 11, gives "012".
    for (int i = 0; i < unitNames.size(); ++i)
        units.append({QStringLiteral("单位"), QString::number(i + 1).rightJustified(3, u'0'), unitNames.at(i)});
    insertRows(db, QStringLiteral("INSERT INTO B_Unit (Class, U_ID, U_Name) VALUES (?, ?, ?)"), units);

    // Class 1 is the fresh goods class that FreshGoodsClass in scalesettings.h names, so these two
    // must stay in step.
    insertRows(db, QStringLiteral("INSERT INTO B_Greenness (GG_ID, Name) VALUES (?, ?)"),
               {{0, QStringLiteral("一般货品")}, {1, QStringLiteral("生鲜货品")}});
    insertRows(db, QStringLiteral("INSERT INTO B_CalcWay (Cal_ID, Name) VALUES (?, ?)"),
               {{0, QStringLiteral("移动加权平均")}, {1, QStringLiteral("先进先出")}, {2, QStringLiteral("个别计价")}});
    insertRows(db, QStringLiteral("INSERT INTO B_ClientPriceType (PriceType, Name) VALUES (?, ?)"),
               {{0, QStringLiteral("零售价")}, {1, QStringLiteral("一级价")}, {2, QStringLiteral("二级价")},
                {3, QStringLiteral("三级价")}, {4, QStringLiteral("四级价")}, {5, QStringLiteral("批发价")},
                {6, QStringLiteral("会员价")}, {7, QStringLiteral("最近进价")}, {8, QStringLiteral("成本价")}});

    // In-store barcodes start with "20" (a prefix reserved for internal numbering) and carry a check digit.
    insertRows(db, QStringLiteral("INSERT INTO Dit_BillID (TableName, lastID, Prex, iLen) VALUES (?, ?, ?, ?)"),
               {{QStringLiteral("AutoCodeBar"), 1, QStringLiteral("20"), 13}, {QStringLiteral("D_SXM"), 0, QString(), 0}});

    // The cash account and the payment ways the tills rely on; "S99998" receives the
    // takings paid from members' stored value.
    insertRows(db, QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name) VALUES (?, ?)"), {{"001", QStringLiteral("现金")}});
    // Both ways book to the cash account "001" seeded just above, so that account row must come
    // first.
    insertRows(db, QStringLiteral("INSERT INTO B_KuanWay (W_ID, W_Name, B_ID, WRate, is_Sys) VALUES (?, ?, ?, ?, ?)"),
               {{"001", QStringLiteral("现金"), "001", 1, 1}, {"S99998", QStringLiteral("储值卡"), "001", 1, 1}});

    seedListLayouts(db);
}

// One column of a list layout: caption, width, whether the grid shows it, whether it is
// an amount, and how the find bar offers it (DataType; 0 = not offered).
struct ListColumn
{
    // A Latin-1 column name, written to FileName.
    const char *field;
    // The caption, written as UTF-8 to FileTitle.
    const char *title;
    // Written to GridWidth1; StoreSum's hidden image columns use 0.
    int width;
    bool shown;
    // The defaults let an entry stop after `shown`: {"T_Name", "类型", 80, true} is a plain column
    // that is not offered, with no prefix and no foreign table.
    bool money = false;
    int findType = 0;
    // A table alias with its dot, such as "G.", written to prefix; lists whose find bar needs no
    // alias leave it empty.
    const char *prefix = "";
    // Set only on find-type-4 columns; each table named here gets its code and name columns from
    // seedForeignShow.
    const char *foreignTable = "";
};

void seedListLayout(Database &db, const QString &list, const QList<ListColumn> &columns)
{
    QSqlQuery insert = db.prepare(QStringLiteral(
        "INSERT INTO Dit_Grid (TableName, FileName, FileTitle, GridWidth1, ShowOrder, GridOrder, isShow1, isMoney, prefix, "
        "ForeignTableName, DataType, QueryList1, ShowOrder1, ForeignShow) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    // Counts only the columns the find bar offers, so their order skips the columns it does not
    // offer.
    int findOrder = 0;
    // For example, in vwm_ClientList C_ID, C_Name, CVJP and C_FullName get find order 1-4, T_Name
    // gets 0, and TypeID gets 5.
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn &c = columns.at(i);
        // Any non-zero findType is offered, including -1, which the on/off columns such as
        // C_isStop use.
        const bool offered = c.findType != 0;
        // GridOrder is the column's place in the grid, counted from 1.
        db.run(insert, {list, QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width, i + 1, i + 1, c.shown ? 1 : 0, c.money ? 1 : 0,
                        QString::fromLatin1(c.prefix), QString::fromLatin1(c.foreignTable), c.findType, offered ? 1 : 0,
                        offered ? ++findOrder : 0});
    }
}

// The code and name a find-bar value list shows for a table.
void seedForeignShow(Database &db, const QString &table, const QString &code, const QString &name)
{
    // Writes two hidden rows, the code at ShowOrder 1 and the name at ShowOrder 2, both with
    // ForeignShow 1. Each call adds rows, so every table is registered only once in this file.
    QSqlQuery insert = db.prepare(
        QStringLiteral("INSERT INTO Dit_Grid (TableName, FileName, ShowOrder, ForeignShow, isShow1) VALUES (?, ?, ?, 1, 0)"));
    db.run(insert, {table, code, 1});
    db.run(insert, {table, name, 2});
}

// The client and vendor lists; their find-type-4 columns name four foreign tables, and the four
// seedForeignShow calls below register each of them.
void seedListLayouts(Database &db)
{
    seedListLayout(db, QStringLiteral("vwm_ClientList"),
                   {{"C_ID", "编号", 70, true, false, 1, "C."},
                    {"C_Name", "客户", 110, true, false, 1, "C."},
                    {"CVJP", "拼音码", 60, false, false, 1, "C."},
                    {"C_FullName", "全名", 180, true, false, 1, "C."},
                    {"T_Name", "类型", 80, true},
                    {"TypeID", "客户类型", 60, false, false, 4, "C.", "B_ClientType"},
                    {"A_Name", "所属地区", 80, true},
                    {"AreaID", "地区", 60, false, false, 4, "C.", "B_Area"},
                    {"E_Name", "业务员", 70, true},
                    {"E_ID", "业务员编号", 60, false, false, 4, "C.", "B_Employee"},
                    {"C_Relator", "联系人", 70, true, false, 1, "C."},
                    {"C_Mobile", "手机", 100, true, false, 1, "C."},
                    {"C_Tel1", "电话1", 100, true, false, 1, "C."},
                    {"C_Addr", "地址", 180, true, false, 1, "C."},
                    {"D_Num", "折扣", 50, true, false, 2, "C."},
                    {"C_Creid", "信用金额", 80, true, true, 2, "C."},
                    {"C_BeforePay", "应收款", 80, true, true, 2, "C."},
                    {"C_AlearPay", "退货货款", 80, true, true, 2, "C."},
                    {"NoPay", "未结金额", 80, true, true},
                    {"C_isStop", "暂停使用", 60, true, false, -1, "C."},
                    {"C_Remark", "备注", 150, true}});
    seedListLayout(db, QStringLiteral("vwm_VendorList"),
                   {{"V_ID", "编号", 70, true, false, 1, "V."},
                    {"V_Name", "供应商", 110, true, false, 1, "V."},
                    {"CVJP", "拼音码", 60, false, false, 1, "V."},
                    {"V_FullName", "全名", 180, true, false, 1, "V."},
                    {"TypeName", "类型", 80, true},
                    {"TypeID", "供应商类型", 60, false, false, 4, "V.", "B_VendorType"},
                    {"Name", "所属地区", 80, true},
                    {"AreaID", "地区", 60, false, false, 4, "V.", "B_Area"},
                    {"E_Name", "业务员", 70, true},
                    {"E_ID", "业务员编号", 60, false, false, 4, "V.", "B_Employee"},
                    {"V_Relator", "联系人", 70, true, false, 1, "V."},
                    {"V_Mobile", "手机", 100, true, false, 1, "V."},
                    {"V_Tel1", "电话1", 100, true, false, 1, "V."},
                    {"V_Addr", "地址", 180, true, false, 1, "V."},
                    {"V_BeforePay", "应付款", 80, true, true, 2, "V."},
                    {"V_AlreaPay", "退货货款", 80, true, true, 2, "V."},
                    {"NoGath", "未付金额", 80, true, true},
                    {"V_isStop", "暂停使用", 60, true, false, -1, "V."},
                    {"Remark", "备注", 150, true}});
    seedForeignShow(db, QStringLiteral("B_ClientType"), QStringLiteral("TypeID"), QStringLiteral("T_Name"));
    seedForeignShow(db, QStringLiteral("B_VendorType"), QStringLiteral("TypeID"), QStringLiteral("V_Name"));
    // B_Area is registered only here, in version 1; the asset lists' AreaID column in version 2
    // depends on this row.
    seedForeignShow(db, QStringLiteral("B_Area"), QStringLiteral("AreaID"), QStringLiteral("Name"));
    seedForeignShow(db, QStringLiteral("B_Employee"), QStringLiteral("E_ID"), QStringLiteral("E_Name"));
}

// Defined further down but called from seedVersion2, so they are declared here.
void seedStockLayouts(Database &db);
void seedCountSheetTemplate(Database &db);
void markTotalledColumns(Database &db);

// The goods list: what a shop looks at first, then what it finds by.
void seedGoodsList(Database &db)
{
    // The cost price and the last purchase price have no find type, so the find bar never offers
    // them.
    seedListLayout(db, QStringLiteral("vwm_GoodsList"),
                   {{"G_ID", "编号", 80, true, false, 1, "G."},
                    {"G_Name", "货品名称", 150, true, false, 1, "G."},
                    {"G_BarCode", "条码", 110, true, false, 1, "G."},
                    {"G_Unit", "单位", 45, true, false, 1, "G."},
                    {"G_UnitRate", "规格", 70, true, false, 1, "G."},
                    {"TypeName", "货品类型", 90, true},
                    {"TypeID", "类型", 60, false, false, 4, "G.", "B_GoodsType"},
                    // Costs are no search field: a user who may not see them could find them out.
                    {"G_Price", "成本价", 70, true, true},
                    {"G_SalePrice", "销售价", 70, true, true, 2, "G."},
                    {"V_Price", "会员价", 70, true, true, 2, "G."},
                    {"G_TradePrice", "批发价", 70, true, true, 2, "G."},
                    {"G_LastPrice", "最近进价", 70, true, true},
                    {"V_Name", "主供应商", 110, true},
                    {"V_ID", "供应商", 60, false, false, 4, "G.", "B_Vendor"},
                    {"StandyName", "库存货位", 80, true},
                    {"GreenName", "生鲜标识", 70, true},
                    {"G_PArea", "产地", 70, true, false, 1, "G."},
                    {"G_Manufacturer", "生产厂商", 120, true, false, 1, "G."},
                    {"GStatus", "商品品态", 60, true, false, 1, "G."},
                    {"GType", "经营形式", 60, true, false, 1, "G."},
                    {"isZJ", "正价", 45, true, false, -1, "G."},
                    {"Is_Pool", "联营货品", 60, false, false, -1, "G."},
                    {"isBZQ", "含保质期", 60, false, false, -1, "G."},
                    {"UseDateNum", "保质期(天)", 60, false, false, 2, "G."},
                    {"G_PinYin", "拼音码", 70, false, false, 1, "G."},
                    {"G_FullName", "货品全称", 150, false, false, 1, "G."},
                    {"CalcWayName", "核算方式", 80, false},
                    {"G_Price1", "一级价", 70, false, true},
                    {"G_Price2", "二级价", 70, false, true},
                    {"G_Price3", "三级价", 70, false, true},
                    {"G_Price4", "四级价", 70, false, true},
                    {"G_ReferPrice", "参考进价", 70, false, true},
                    {"G_LastSalePrice", "最近售价", 70, false, true},
                    {"TimePrice", "限时打折价", 70, false, true},
                    {"SpecialPrice", "特价", 70, false, true},
                    {"BeginDate", "开始时间", 120, false, false, 3, "G."},
                    {"EndDate", "结束时间", 120, false, false, 3, "G."},
                    {"G_MaxStoreNum", "最大库存", 60, false},
                    {"G_MinStoreNum", "最小库存", 60, false},
                    {"isStop", "暂停使用", 60, false}});
    // The price sheet's find bar; its grid is laid out by the sheet itself.
    seedListLayout(db, QStringLiteral("EditGoodsPrice"),
                   {{"G_ID", "编号", 80, false, false, 1},
                    {"G_Name", "货品", 150, false, false, 1},
                    {"G_BarCode", "条码", 110, false, false, 1},
                    {"G_PinYin", "拼音码", 70, false, false, 1},
                    {"G_UnitRate", "规格", 70, false, false, 1},
                    {"TypeID", "类型", 60, false, false, 4, "", "B_GoodsType"},
                    {"V_ID", "供应商", 60, false, false, 4, "", "B_Vendor"},
                    {"G_SalePrice", "销售价", 70, false, true, 2}});
    seedForeignShow(db, QStringLiteral("B_GoodsType"), QStringLiteral("TypeID"), QStringLiteral("Name"));
    seedForeignShow(db, QStringLiteral("B_Vendor"), QStringLiteral("V_ID"), QStringLiteral("V_Name"));
}

// Templates that a form needs to print at all: the goods list prints its print list as
// shelf labels; the purchase ledger prints its rows under its own title.
void seedReportTemplates(Database &db)
{
    using namespace report;
    // The purchase ledger, printed landscape, with the company, the title and the print date in
    // its header.
    ReportTemplate ledger;
    ledger.name = QStringLiteral("商品进货台帐");
    ledger.landscape = true;
    ledger.header << TextLine{QStringLiteral("[CompanyName]"), 14, true, Qt::AlignHCenter}
                  << TextLine{QStringLiteral("商  品  进  货  台  帐"), 16, true, Qt::AlignHCenter}
                  << TextLine{QStringLiteral("打印日期：[Date]"), 9, false, Qt::AlignRight};
    // Each entry holds a field, a caption, a width, and the flag the loop below calls `right`,
    // which is true for the price, quantity and amount columns.
    const std::tuple<const char *, const char *, double, bool> columns[] = {
        {"I_Date", "进货日期", 34, false}, {"G_Name", "商品名称", 40, false}, {"G_PArea", "产地", 18, false},
        {"G_Manufacturer", "生产商", 30, false}, {"G_UnitRate", "规格", 18, false}, {"G_Unit", "单位", 12, false},
        {"I_Price", "进价", 18, true}, {"I_Amount", "数量", 16, true}, {"Total", "金额", 20, true},
        {"CreateDate", "生产日期", 22, false}, {"V_Name", "供货商", 32, false}, {"V_TaxNum", "工商号", 26, false}};
    // qstrcmp compares the C strings, so only the "Total" column gets a sum and every other column
    // gets none.
    for (const auto &[field, caption, width, right] : columns)
        ledger.columns << report::Column{QString::fromLatin1(field), QString::fromUtf8(caption), width, right,
                                         qstrcmp(field, "Total") == 0 ? report::Total::Sum : report::Total::None};
    ledger.footer << TextLine{QStringLiteral("共[Pages]页 第[Page]页"), 9, false, Qt::AlignRight};
    // One prepared statement serves both templates, and both are marked as the default for their
    // form (fm_Name).
    QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO B_Report (fm_Name, ReportName, isDefalut, ReportData) VALUES (?, ?, 1, ?)"));
    db.run(insert, {QStringLiteral("TFBaseInGoodsTZ"), ledger.name, ledger.toBlob()});
    // The goods list's shelf labels come ready-made from ReportTemplate::shelfLabels, under the
    // name "货架标签".
    const ReportTemplate labels = ReportTemplate::shelfLabels(QStringLiteral("货架标签"));
    db.run(insert, {QStringLiteral("TFBaseListGoods"), labels.name, labels.toBlob()});
}

// The payment way of receipts paid in several ways, whose takings the end of day adds to
// the cash account like the receipts of the way "001". A database of the first version may
// have a way of that code already, or no cash account any more.
void seedMixedPaymentWay(Database &db)
{
    // The NOT EXISTS test skips the insert when S99999 already exists. The subquery gives NULL
    // when cash account "001" is gone, so the way is still added, without an account.
    db.execute(QStringLiteral("INSERT INTO B_KuanWay (W_ID, W_Name, B_ID, WRate, is_Sys) "
                              "SELECT ?, ?, (SELECT B_ID FROM B_Bank WHERE B_ID = ?), 1, 1 "
                              "WHERE NOT EXISTS (SELECT 1 FROM B_KuanWay WHERE W_ID = ?)"),
               {QStringLiteral("S99999"), QStringLiteral("复合收款"), QStringLiteral("001"), QStringLiteral("S99999")});
}

// The member list: the card, its holder, then what the tills keep.
void seedMemberList(Database &db)
{
    // No column carries a prefix, so the find bar uses these field names unqualified; VTID's
    // values come from P_VIPType, which is registered below.
    seedListLayout(db, QStringLiteral("P_VIP"),
                   {{"VType", "卡类型", 70, true, false, 1},
                    {"VIP", "卡号", 110, true, false, 1},
                    {"V_Name", "会员姓名", 80, true, false, 1},
                    {"V_Sex", "性别", 40, true, false, 1},
                    {"DisCountNum", "折扣", 50, true, false, 2},
                    {"UseState", "使用状态", 60, true, false, 1},
                    {"V_Addr", "地址", 140, true, false, 1},
                    {"V_Mobil", "手机", 100, true, false, 1},
                    {"V_tel", "电话", 100, true, false, 1},
                    {"BirthDay", "生日", 90, true, false, 3},
                    {"BeginDate", "发卡日期", 90, true, false, 3},
                    {"EndDate", "到期日期", 90, true, false, 3},
                    {"BillNo", "申请单号", 90, true, false, 1},
                    {"CardNo", "证件号", 140, true, false, 1},
                    {"LastTime", "上次消费日期", 120, true, false, 3},
                    {"TotalMoney", "消费总金额", 90, true, true, 2},
                    {"Record", "消费总积分", 80, true, false, 2},
                    {"UseRecord", "已用积分", 70, true, false, 2},
                    {"noUseRecord", "剩余积分", 70, true, false, 2},
                    {"Remark", "备注", 120, true, false, 1},
                    {"YMoney", "余额", 80, true, true, 2},
                    {"VTID", "会员分类", 70, false, false, 4, "", "P_VIPType"}});
    seedForeignShow(db, QStringLiteral("P_VIPType"), QStringLiteral("VTID"), QStringLiteral("Name"));
}

// The goods record's grid of extra barcodes and packing units, the goods list and the
// price sheet, the member list, the goods forms' first report templates, and the mixed
// payment way.
void seedVersion2(Database &db)
{
    // Only the goods and asset layouts register their own foreign tables; markTotalledColumns
    // later marks TotalMoney and YMoney in this member list.
    seedGoodsList(db);
    seedMemberList(db);
    seedReportTemplates(db);
    seedMixedPaymentWay(db);
    // Every column has find type 0, so this grid offers nothing to the find bar.
    seedListLayout(db, QStringLiteral("B_GoodsCodeBar"),
                   {{"G_BarCode", "条码", 110, true},
                    {"G_Unit", "单位", 50, true},
                    {"G_UnitRate", "规格", 70, true},
                    {"Rate", "数量比率", 65, true},
                    {"G_Price", "成本价", 70, true, true},
                    {"G_SalePrice", "零售价", 70, true, true},
                    {"G_TradePrice", "批发价", 70, true, true},
                    {"V_Price", "会员价", 70, true, true},
                    {"G_Price1", "一级价", 70, true, true},
                    {"G_Price2", "二级价", 70, true, true},
                    {"G_Price3", "三级价", 70, true, true},
                    {"G_Price4", "四级价", 70, true, true}});
    // The fresh goods, listed for the scales.
    seedListLayout(db, QStringLiteral("vwm_GreenGoodsList"),
                   {{"TypeName", "类型", 80, true},
                    {"G_ID", "编号", 90, true, false, 1, "G."},
                    {"G_BarCode", "条码", 110, true, false, 1, "G."},
                    {"G_Name", "货品", 150, true, false, 1, "G."},
                    {"G_Unit", "单位", 45, true, false, 1, "G."},
                    {"G_UnitRate", "规格", 60, true, false, 1, "G."},
                    {"G_Price", "成本价", 70, true, true},
                    {"G_SalePrice", "销售价", 70, true, true, 2, "G."},
                    {"G_TradePrice", "批发价", 70, true, true},
                    {"V_Price", "会员价", 70, true, true},
                    {"isBZQ", "含保质", 50, true},
                    {"UseDateNum", "保质期", 50, true},
                    {"CalcWayName", "核算方式", 90, true},
                    {"G_PArea", "产地", 80, true, false, 1, "G."},
                    {"G_Manufacturer", "生产商", 150, true},
                    {"G_LastPrice", "最近进价", 70, true, true},
                    {"G_LastSalePrice", "最近售价", 70, true, true},
                    {"G_Price1", "一级价", 70, true, true},
                    {"G_Price2", "二级价", 70, true, true},
                    {"G_Price3", "三级价", 70, true, true},
                    {"G_Price4", "四级价", 70, true, true},
                    {"G_MaxStoreNum", "最大库存", 70, true},
                    {"G_MinStoreNum", "最小库存", 70, true},
                    {"isStop", "暂停", 40, true, false, -1, "G."},
                    {"RateNum", "包装规格", 70, true},
                    {"V_Name", "供应商", 110, true},
                    {"StandyName", "库存货位", 80, true}});
    // seedVersion2 calls these two itself, so they run within the version 2 step, after the
    // fresh-goods layout.
    seedStockLayouts(db);
    seedCountSheetTemplate(db);
}

// The amounts whose total the lists show on their footer row: what is owed and paid, and
// the members' takings and stored value, the assets' values. Prices are amounts too, but a total of prices
// means nothing.
void markTotalledColumns(Database &db)
{
    // The three asset lists share one column layout (see seedAssetData), so they also share the
    // columns that are totalled.
    const QStringList assetAmounts{QStringLiteral("C_Worth"), QStringLiteral("C_OldWorth"), QStringLiteral("C_PareWorth"),
                                   QStringLiteral("C_MonthOldNum")};
    const std::pair<const char *, QStringList> totalled[] = {
        {"vwm_ClientList", {QStringLiteral("C_BeforePay"), QStringLiteral("C_AlearPay"), QStringLiteral("NoPay")}},
        {"vwm_VendorList", {QStringLiteral("V_BeforePay"), QStringLiteral("V_AlreaPay"), QStringLiteral("NoGath")}},
        {"P_VIP", {QStringLiteral("TotalMoney"), QStringLiteral("YMoney")}},
        {"vwm_CapitalList", assetAmounts},
        {"vwm_CapitalAddList", assetAmounts},
        {"vwm_CapitalRedureList", assetAmounts},
    };
    // An UPDATE that finds no row changes nothing, so a list or field missing from Dit_Grid is
    // skipped silently.
    QSqlQuery mark = db.prepare(QStringLiteral("UPDATE Dit_Grid SET isSum = 1 WHERE TableName = ? AND FileName = ?"));
    // The list names are Latin-1 C strings and must match exactly the TableName that
    // seedListLayout wrote.
    for (const auto &[list, fields] : totalled) {
        for (const QString &field : fields)
            db.run(mark, {QString::fromLatin1(list), field});
    }
}

// The stock worksheets: the opening stock's find bar, the stock summary's columns and find
// bar, and the count sheet's columns.
void seedStockLayouts(Database &db)
{
    // The prefixes differ by source: "BS." for the store name, "S." for stock fields and "G." for
    // goods fields.
    seedListLayout(db, QStringLiteral("S_InitStoreGoodsSum"),
                   {{"S_Name", "仓库", 110, true, false, 1, "BS."},
                    {"StoreID", "仓库编号", 60, false, false, 1, "S."},
                    {"G_ID", "货品编号", 90, true, false, 1, "S."},
                    {"G_Name", "货品名称", 200, true, false, 1, "G."},
                    {"G_PinYin", "拼音码", 60, false, false, 1, "G."},
                    {"G_BarCode", "条码", 110, false, false, 1, "G."},
                    {"G_Unit", "单位", 50, true, false, 1, "G."},
                    {"G_UnitRate", "规格", 80, true, false, 1, "G."},
                    {"Init_Sum", "库存量", 90, true, false, 2, "S."}});
    // No column is offered to the find bar, which TFBaseStoreSum below provides. The MoneyBit
    // update that follows needs these rows to exist already.
    seedListLayout(db, QStringLiteral("StoreSum"),
                   {{"G_ID", "编号", 80, true},
                    {"G_BarCode", "条码", 110, true},
                    {"G_Name", "货品名称", 160, true},
                    {"G_Unit", "单位", 40, true},
                    {"G_UnitRate", "规格", 60, true},
                    {"G_Price", "成本价", 70, true},
                    {"G_SalePrice", "零售价", 70, true},
                    {"G_TradePrice", "批发价", 70, true},
                    {"StoreSum", "库存总量", 70, true},
                    {"StoreTotal", "库存总金额", 90, true},
                    {"cal1sum", "计算字段1", 70, true},
                    {"cal2sum", "计算字段2", 70, true},
                    {"cal3sum", "计算字段3", 70, true},
                    {"cal4sum", "计算字段4", 70, true},
                    {"cal5sum", "计算字段5", 70, true},
                    {"imgPath1", "图片1", 0, false},
                    {"imgPath2", "图片2", 0, false}});
    // The summary's prices take the installation's money format.
    db.execute(QStringLiteral("UPDATE Dit_Grid SET MoneyBit = 1 WHERE TableName = 'StoreSum' AND FileName IN ('G_Price', 'G_SalePrice', 'G_TradePrice')"));
    // Only the find bar of the stock summary; every field is offered, with the sale price as find
    // type 2.
    seedListLayout(db, QStringLiteral("TFBaseStoreSum"),
                   {{"G_ID", "编号", 80, true, false, 1, "G."},
                    {"G_Name", "货品名称", 160, true, false, 1, "G."},
                    {"G_PinYin", "拼音码", 60, true, false, 1, "G."},
                    {"G_BarCode", "条码", 110, true, false, 1, "G."},
                    {"G_Unit", "单位", 40, true, false, 1, "G."},
                    {"G_UnitRate", "规格", 60, true, false, 1, "G."},
                    {"G_SalePrice", "零售价", 70, true, false, 2, "G."}});
    // The count sheet's grid, with the same fields (Name_1, S_Sum, Amount) that the printed count
    // sheet template below uses.
    seedListLayout(db, QStringLiteral("printCheckGoods"),
                   {{"S_Name", "仓库", 80, true},
                    {"Name", "类型", 80, true},
                    {"Name_1", "货位", 80, true},
                    {"G_ID", "编号", 80, true},
                    {"G_BarCode", "条码", 110, true},
                    {"G_Name", "货品名称", 180, true},
                    {"G_UnitRate", "规格", 70, true},
                    {"G_Unit", "单位", 40, true},
                    {"S_Sum", "库存", 70, true},
                    {"Amount", "盘点", 70, true}});
}

// The count sheet's standard report: what a counter takes round the store on paper, with
// the store and the date on every page and a ruled column to write the counted quantity in.
void seedCountSheetTemplate(Database &db)
{
    using report::ReportTemplate;
    using report::TextLine;
    ReportTemplate sheet;
    sheet.name = QStringLiteral("盘点表");
    // A 10 mm margin.
    sheet.marginMm = 10;
    sheet.header << TextLine{QStringLiteral("[CompanyName]"), 14, true, Qt::AlignHCenter}
                 << TextLine{QStringLiteral("货品盘点表"), 16, true, Qt::AlignHCenter};
    // The count date is printed as blanks to fill in by hand, next to the store and the print
    // date.
    sheet.fields << TextLine{QStringLiteral("盘点仓库：[S_Name]        盘点日期：____年___月___日        打印日期：[Date]"), 10, false,
                             Qt::AlignLeft};
    // The stock and count columns get the same fourth argument as the ledger's numeric columns;
    // the other columns use its default.
    sheet.columns << report::Column{QStringLiteral("G_ID"), QStringLiteral("编号"), 22}
                  << report::Column{QStringLiteral("G_BarCode"), QStringLiteral("条码"), 30}
                  << report::Column{QStringLiteral("G_Name"), QStringLiteral("货品名称"), 50}
                  << report::Column{QStringLiteral("G_UnitRate"), QStringLiteral("规格"), 18}
                  << report::Column{QStringLiteral("G_Unit"), QStringLiteral("单位"), 12}
                  << report::Column{QStringLiteral("Name_1"), QStringLiteral("货位"), 18}
                  << report::Column{QStringLiteral("S_Sum"), QStringLiteral("库存"), 16, true}
                  << report::Column{QStringLiteral("Amount"), QStringLiteral("盘点"), 24, true};
    // The summary prints the number of goods rows, then signature lines for the counter, the
    // checker and the store manager.
    sheet.summary << TextLine{QStringLiteral("共 [COUNT()] 种货品"), 10, false, Qt::AlignLeft}
                  << TextLine{QStringLiteral("盘点人：____________        复核人：____________        仓库负责人：____________"), 10, false,
                              Qt::AlignLeft};
    sheet.footer << TextLine{QStringLiteral("盘点仓库：[S_Name]    打印日期：[Date]"), 9, false, Qt::AlignLeft}
                 << TextLine{QStringLiteral("共[Pages]页 第[Page]页"), 9, false, Qt::AlignRight};
    // Stored as the default template of the form TFrmStoreCheckPrint.
    db.execute(QStringLiteral("INSERT INTO B_Report (fm_Name, ReportName, isDefalut, ReportData) VALUES (?, ?, 1, ?)"),
               {QStringLiteral("TFrmStoreCheckPrint"), sheet.name, sheet.toBlob()});
}

// The depreciation methods a new installation registers its assets with (any method but the
// workload one 'Z03' is charged by time, see AssetDepreciation), and the columns of the three
// asset lists.
void seedAssetData(Database &db)
{
    // Two methods, by their codes: Z01 is charged over time and Z03 by workload.
    insertRows(db, QStringLiteral("INSERT INTO F_CapitalZJWay (ZJ_ID, Name) VALUES (?, ?)"),
               {{"Z01", QStringLiteral("平均年限法")}, {"Z03", QStringLiteral("工作量法")}});
    // One layout serves all three asset lists, so a change here reaches all of them.
    const QList<ListColumn> columns{
        {"C_CardID", "卡片编号", 70, true, false, 1, "C."},
        {"C_ID", "资产编号", 80, true, false, 1, "C."},
        {"C_Name", "资产名称", 120, true, false, 1, "C."},
        {"TypeName", "资产类别", 90, true},
        {"CapitalID", "资产类别编号", 60, false, false, 4, "C.", "F_CapitalType"},
        {"C_Worth", "入帐原值", 85, true, true, 2, "C."},
        {"C_OldWorth", "累计折旧", 85, true, true, 2, "C."},
        {"C_PareWorth", "净值", 85, true, true, 2, "C."},
        {"C_LeaveWorth", "预计净残值", 80, true, true},
        {"C_MonthOldNum", "月折旧额", 75, true, true},
        {"C_JTMonthNum", "已计提月份", 70, true, false, 2, "C."},
        {"C_UserMonth", "预计使用月份", 80, true, false, 2, "C."},
        {"ZJName", "折旧方法", 80, true},
        {"C_IDate", "入帐日期", 85, true, false, 3, "C."},
        {"UseName", "使用状态", 70, true},
        {"Name", "增加方式", 70, true},
        {"RedureName", "减少方式", 70, true},
        {"C_UnitRate", "资产规格", 80, true, false, 1, "C."},
        {"V_Name", "供应商", 100, true, false, 1, "V."},
        {"C_Producter", "制造商", 100, true, false, 1, "C."},
        {"AreaName", "产地", 60, true},
        {"AreaID", "产地编号", 60, false, false, 4, "C.", "B_Area"},
        {"C_StoreAddress", "存放地点", 100, true, false, 1, "C."},
        {"Remark", "备注", 150, true}};
    // Each list gets its own copy of the rows under its own TableName.
    for (const char *list : {"vwm_CapitalList", "vwm_CapitalAddList", "vwm_CapitalRedureList"})
        seedListLayout(db, QString::fromLatin1(list), columns);
    // The area column reuses the B_Area value list that version 1 registered.
    seedForeignShow(db, QStringLiteral("F_CapitalType"), QStringLiteral("CapitalID"), QStringLiteral("Name"));
}

} // namespace

// Step 1 seeds the first version's data. Step 2 is registered as four functions in this order, and
// markTotalledColumns comes after the steps that insert the rows it marks.
void declareInitialData(Schema &schema)
{
    schema.addStep(1, seedVersion1);
    schema.addStep(2, seedVersion2);
    schema.addStep(2, seedAssetData);
    // It marks rows from the client and vendor lists (version 1), the member list (seedVersion2)
    // and the asset lists (seedAssetData).
    schema.addStep(2, markTotalledColumns);
}

} // namespace pk::schema
