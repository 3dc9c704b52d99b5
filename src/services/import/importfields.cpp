/*
 * Describes, for each import kind, the columns a sheet can fill and the titles that may name them,
 * and matches a sheet's title row to those fields. guessMapping pairs fields with title columns.
 * mappingText and mappingFromText store and restore a chosen mapping by title rather than by
 * position, and mappingRefusal names the required fields left without a column. A Mapping is
 * indexed by a field's position in fieldsOf, so the order of those lists is what the other
 * functions and the importer rely on.
 */
#include "importfields.h"

#include <QHash>

namespace pk::importing {

namespace {

// Builds a QStringList from UTF-16 literals, one entry per literal.
QStringList words(std::initializer_list<const char16_t *> list)
{
    QStringList out;
    for (const char16_t *w : list)
        out << QString::fromUtf16(w);
    return out;
}

// Clients and vendors share one field list. `p` prefixes the columns and `who` the captions, so
// "C" with "客户" gives C_Name with the captions 客户简称, 客户名称, 名称 and 简称. The name and the type are
// the required fields.
QList<ImportField> partnerFields(const QString &p, const QString &who)
{
    return {
        {p + QStringLiteral("_ID"), {who + QStringLiteral("编号"), QStringLiteral("编号")}},
        {p + QStringLiteral("_Name"), {who + QStringLiteral("简称"), who + QStringLiteral("名称"), QStringLiteral("名称"), QStringLiteral("简称")}, true},
        {p + QStringLiteral("_FullName"), {who + QStringLiteral("全称"), QStringLiteral("全称")}},
        {QStringLiteral("TypeID"), {who + QStringLiteral("类型"), QStringLiteral("类型")}, true},
        {p + QStringLiteral("_Relator"), words({u"联系人"})},
        {p + QStringLiteral("_Mobile"), words({u"手机", u"手机号码"})},
        {p + QStringLiteral("_Tel1"), words({u"电话", u"联系电话"})},
        {p + QStringLiteral("_Addr"), words({u"地址"})},
        {p + QStringLiteral("_TaxNum"), words({u"税号"})},
    };
}

} // namespace

QString kindKey(ImportKind kind)
{
    // These keys are what kindFromKey turns back into a kind.
    switch (kind) {
    case ImportKind::Goods: return QStringLiteral("goods");
    case ImportKind::OpeningStock: return QStringLiteral("stock");
    case ImportKind::Clients: return QStringLiteral("clients");
    case ImportKind::Vendors: return QStringLiteral("vendors");
    case ImportKind::Members: return QStringLiteral("members");
    }
    // Reached only for a value outside the enum; it gives an empty key.
    return QString();
}

QString kindCaption(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Goods: return QStringLiteral("货品");
    case ImportKind::OpeningStock: return QStringLiteral("期初库存");
    case ImportKind::Clients: return QStringLiteral("客户");
    case ImportKind::Vendors: return QStringLiteral("供应商");
    case ImportKind::Members: return QStringLiteral("会员");
    }
    return QString();
}

std::optional<ImportKind> kindFromKey(const QString &key)
{
    // Tries the five kinds in turn; a key that matches none of them gives nullopt.
    for (ImportKind kind : {ImportKind::Goods, ImportKind::OpeningStock, ImportKind::Clients, ImportKind::Vendors, ImportKind::Members})
        if (kindKey(kind) == key)
            return kind;
    return std::nullopt;
}

const QList<ImportField> &fieldsOf(ImportKind kind)
{
    // Each list is built on the first call. Its field order must match the goodsfield, stockfield,
    // partnerfield and memberfield positions used in spreadsheetimport.cpp.
    static const QList<ImportField> goods{
        {QStringLiteral("G_ID"), words({u"货品编号", u"编号", u"货品编码", u"编码"})},
        {QStringLiteral("G_Name"), words({u"货品名称", u"名称", u"品名", u"商品名称"}), true},
        {QStringLiteral("G_BarCode"), words({u"条码", u"条形码"})},
        {QStringLiteral("G_Unit"), words({u"单位"}), true},
        {QStringLiteral("G_UnitRate"), words({u"规格"})},
        {QStringLiteral("TypeID"), words({u"货品类型", u"类型", u"类别"}), true},
        {QStringLiteral("G_Price"), words({u"成本价", u"进价"}), true},
        {QStringLiteral("G_SalePrice"), words({u"销售价", u"零售价", u"售价"})},
        {QStringLiteral("V_Price"), words({u"会员价"})},
        {QStringLiteral("G_TradePrice"), words({u"批发价"})},
        {QStringLiteral("V_ID"), words({u"主供应商", u"供应商"})},
        {QStringLiteral("G_PArea"), words({u"产地"})},
        {QStringLiteral("G_Manufacturer"), words({u"生产厂商", u"厂商"})},
    };
    // Neither G_ID nor G_BarCode is required on its own; mappingRefusal asks for one of the two.
    static const QList<ImportField> stock{
        {QStringLiteral("StoreID"), words({u"仓库", u"仓库编号", u"仓库名称"}), true},
        {QStringLiteral("G_ID"), words({u"货品编号", u"编号", u"货品编码"})},
        {QStringLiteral("G_BarCode"), words({u"条码", u"条形码"})},
        {QStringLiteral("Init_Sum"), words({u"期初数量", u"数量", u"期初库存"}), true},
    };
    static const QList<ImportField> clients = partnerFields(QStringLiteral("C"), QStringLiteral("客户"));
    static const QList<ImportField> vendors = partnerFields(QStringLiteral("V"), QStringLiteral("供应商"));
    static const QList<ImportField> members{
        {QStringLiteral("VIP"), words({u"卡号", u"会员卡号"}), true},
        {QStringLiteral("V_Name"), words({u"姓名", u"会员姓名", u"名称"})},
        {QStringLiteral("V_Sex"), words({u"性别"})},
        {QStringLiteral("V_Mobil"), words({u"手机", u"手机号码"})},
        {QStringLiteral("VType"), words({u"卡类型", u"类型"})},
        {QStringLiteral("DisCountNum"), words({u"折扣", u"折扣率"})},
        {QStringLiteral("YMoney"), words({u"余额", u"储值余额", u"卡内余额"})},
        {QStringLiteral("V_Addr"), words({u"地址"})},
    };
    switch (kind) {
    case ImportKind::Goods: return goods;
    case ImportKind::OpeningStock: return stock;
    case ImportKind::Clients: return clients;
    case ImportKind::Vendors: return vendors;
    case ImportKind::Members: return members;
    }
    // Reached only for a value outside the enum.
    return goods;
}

Mapping guessMapping(ImportKind kind, const QStringList &titles)
{
    const QList<ImportField> &fields = fieldsOf(kind);
    // Every field starts at -1 (no column), and `taken` keeps one sheet column from going to two
    // fields.
    Mapping mapping(fields.size(), -1);
    QList<bool> taken(titles.size(), false);
    // Captions in order of preference over all fields first, so that "货品编号" goes to the
    // code even when "编号" would also fit it.
    for (int pass = 0; pass < 2; ++pass) {
        for (int f = 0; f < fields.size(); ++f) {
            if (mapping[f] >= 0)
                continue;
            QStringList names = fields[f].captions;
            if (pass == 0)
                names = names.mid(0, 1) << fields[f].column;
            for (const QString &name : names) {
                // For each name in turn, the first untaken column whose trimmed title equals it,
                // ignoring case, wins. The loop stops once the field has a column.
                for (int c = 0; c < titles.size() && mapping[f] < 0; ++c) {
                    if (!taken[c] && titles[c].trimmed().compare(name, Qt::CaseInsensitive) == 0) {
                        mapping[f] = c;
                        taken[c] = true;
                    }
                }
            }
        }
    }
    return mapping;
}

QString mappingText(ImportKind kind, const Mapping &mapping, const QStringList &titles)
{
    const QList<ImportField> &fields = fieldsOf(kind);
    QStringList pairs;
    // A field without a column is written as "G_BarCode=" with an empty title, which
    // mappingFromText reads as left out on purpose. The pairs are joined by tabs.
    for (int f = 0; f < fields.size() && f < mapping.size(); ++f)
        pairs << fields[f].column + u'=' + (mapping[f] >= 0 ? titles.value(mapping[f]).trimmed() : QString());
    return pairs.join(u'\t');
}

Mapping mappingFromText(ImportKind kind, const QString &text, const QStringList &titles)
{
    const QList<ImportField> &fields = fieldsOf(kind);
    // Starting from a guess means fields the text does not name, or whose title the sheet lacks,
    // keep their guessed column.
    Mapping mapping = guessMapping(kind, titles);
    for (const QString &pair : text.split(u'\t', Qt::SkipEmptyParts)) {
        const QString column = pair.section(u'=', 0, 0);
        // Taking section 1 to the end keeps any '=' inside the title.
        const QString title = pair.section(u'=', 1);
        for (int f = 0; f < fields.size(); ++f) {
            if (fields[f].column != column)
                continue;
            if (title.isEmpty()) {
                mapping[f] = -1; // left out on purpose
                continue;
            }
            // Unlike guessing, this is an exact, case-sensitive match on the trimmed title. When
            // several columns carry the title, the last one wins.
            for (int c = 0; c < titles.size(); ++c)
                if (titles[c].trimmed() == title)
                    mapping[f] = c;
        }
    }
    return mapping;
}

QString mappingRefusal(ImportKind kind, const Mapping &mapping)
{
    const QList<ImportField> &fields = fieldsOf(kind);
    QStringList missing;
    for (int f = 0; f < fields.size(); ++f)
        if (fields[f].required && mapping.value(f, -1) < 0)
            missing << fields[f].captions.first();
    // Positions 1 and 2 of the opening-stock list are G_ID and G_BarCode; at least one of them
    // must have a column.
    if (kind == ImportKind::OpeningStock && mapping.value(1, -1) < 0 && mapping.value(2, -1) < 0)
        missing << QStringLiteral("货品编号或条码");
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("以下字段没有对应的列：%1").arg(missing.join(QStringLiteral("、")));
}

} // namespace pk::importing
