/*
 * Checks the rows of a sheet for one import kind against the database, then writes the rows it
 * accepted. check reads what the rows are checked against once: types, vendors, stores, existing
 * codes, barcodes and names, and opening-stock rows. It then reads each data row with a RowReader,
 * which turns cells into values in fieldsOf order and collects every reason for refusal. The keys
 * of accepted rows are claimed so that later lines cannot repeat them. write hands the accepted
 * values, in one transaction, to GoodsBook::NewItems, OpeningStock, a prepared insert or
 * MemberBook. A progress callback that returns false throws ImportCancelled before the commit.
 */
#include "spreadsheetimport.h"

#include "services/codes/autoid.h"
#include "services/members/memberbook.h"
#include "services/stock/openingstock.h"

#include "core/codes.h"
#include "core/database.h"
#include "core/dataset.h"
#include "services/goods/goodsbook.h"
#include "core/pinyin.h"
#include "core/schema/schema.h"
#include "core/transaction.h"
#include "core/wordlists.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace pk::importing {

namespace {

// Keys already taken: by the database, or by an earlier line of the file.
class TakenKeys
{
public:
    // The first column of every result row is kept as text.
    void loadFrom(const Database &db, const QString &sql)
    {
        QSqlQuery query = db.exec(sql);
        while (query.next())
            m_stored.insert(query.value(0).toString());
    }
    bool inDatabase(const QString &key) const { return m_stored.contains(key); }
    // The earlier accepted line that brings the key, or 0.
    int earlier(const QString &key) const { return m_inFile.value(key); }
    void claim(const QString &key, int line) { m_inFile.insert(key, line); }

private:
    QSet<QString> m_stored;
    QHash<QString, int> m_inFile;
};

// Reads what a row says, collects the reasons it is refused, and remembers the keys the
// rows before it took, so that a file cannot bring the same code twice.
class RowReader
{
public:
    // The reader keeps references to the cells, the mapping and the fields, so it must not outlive
    // them. Its values start as one null QVariant per field.
    RowReader(const QStringList &cells, const Mapping &mapping, const QList<ImportField> &fields)
        : m_cells(cells), m_mapping(mapping), m_fields(fields), m_values(fields.size())
    {
    }

    QString text(int field) const
    {
        const int column = m_mapping.value(field, -1);
        // An unmapped field, or a column beyond the end of a short row, reads as empty text.
        return column < 0 ? QString() : m_cells.value(column).trimmed();
    }
    QString caption(int field) const { return m_fields[field].captions.first(); }

    void refuse(const QString &reason) { m_reasons << reason; }
    // The key is refused when the database or an earlier accepted line holds it; otherwise
    // it becomes this line's once the whole row is accepted (a refused row takes nothing).
    void requireUnique(TakenKeys &keys, const QString &key, const QString &taken, const QString &repeated);
    void claimKeys(int line)
    {
        // Claims wait until the row is accepted, so a refused row never blocks a later line from
        // using the same key.
        for (const auto &[keys, key] : m_claims)
            keys->claim(key, line);
    }
    bool refused() const { return !m_reasons.isEmpty(); }
    QString reasons() const { return m_reasons.join(QStringLiteral("；")); }

    void set(int field, const QVariant &value) { m_values[field] = value; }
    QVariantList &values() { return m_values; }

    // The text, refused when empty although required or longer than the column allows.
    QString requireText(int field, const QString &table, const QString &missing = QString())
    {
        const QString value = text(field);
        // A field counts as required when fieldsOf says so, or when the caller passes its own
        // message, as the goods unit does.
        if (value.isEmpty() && (m_fields[field].required || !missing.isEmpty())) {
            refuse(missing.isEmpty() ? caption(field) + QStringLiteral("的值不能为空！") : missing);
            return value;
        }
        const schema::Table *definition = schema::Schema::instance().table(table);
        const schema::Column *column = definition ? definition->column(m_fields[field].column) : nullptr;
        // The length limit is the schema's column size, and an unknown or zero size sets no limit.
        // Only non-empty text is set, so an empty optional field stays null and later takes the
        // writer's default.
        if (column && column->size > 0 && value.size() > column->size)
            refuse(QStringLiteral("%1“%2”超过 %3 个字符").arg(caption(field), value).arg(column->size));
        else if (!value.isEmpty())
            set(field, value);
        return value;
    }

    // An amount or quantity: empty is zero unless required; never below zero.
    std::optional<Money> requireNumber(int field, const QString &missing = QString())
    {
        QString value = text(field);
        // Thousands separators and both yuan signs are removed before parsing, so "￥1,234.50"
        // reads as 1234.50.
        value.remove(u',').remove(u'￥').remove(u'¥');
        if (value.isEmpty()) {
            if (!missing.isEmpty()) {
                refuse(missing);
                return std::nullopt;
            }
            // An empty optional number returns zero but leaves the value null, so the writer's
            // default fills it.
            return Money();
        }
        const std::optional<Money> number = Money::parse(QStringView(value));
        if (!number) {
            refuse(QStringLiteral("%1“%2”不是数字").arg(caption(field), text(field)));
            return std::nullopt;
        }
        // Negative amounts are refused here for every kind.
        if (*number < Money()) {
            refuse(caption(field) + QStringLiteral("不能是负数"));
            return std::nullopt;
        }
        set(field, QVariant::fromValue(*number));
        return number;
    }

private:
    const QStringList &m_cells;
    const Mapping &m_mapping;
    const QList<ImportField> &m_fields;
    QVariantList m_values;
    QStringList m_reasons;
    QList<std::pair<TakenKeys *, QString>> m_claims;
};

void RowReader::requireUnique(TakenKeys &keys, const QString &key, const QString &taken, const QString &repeated)
{
    // A key the database holds is refused with `taken`, and one an earlier accepted line claimed
    // is refused with `repeated` filled in with that line. Otherwise the key is remembered, to be
    // claimed if the row is accepted.
    if (keys.inDatabase(key))
        refuse(taken);
    else if (const int earlier = keys.earlier(key))
        refuse(repeated.arg(earlier));
    else
        m_claims << std::pair{&keys, key};
}

// Codes and names of a dictionary: a cell may name an entry by either.
class Dictionary
{
public:
    Dictionary(const Database &db, const QString &sql)
    {
        QSqlQuery query = db.exec(sql);
        while (query.next()) {
            const QString code = query.value(0).toString();
            m_codes.insert(code);
            // Names are trimmed before they are stored; when two entries share a name, the later
            // row wins.
            m_byName.insert(query.value(1).toString().trimmed(), code);
        }
    }
    QString codeOf(const QString &cell) const
    {
        // A code is looked for first, so a cell equal to one entry's code and another entry's name
        // resolves to the code.
        if (m_codes.contains(cell))
            return cell;
        return m_byName.value(cell);
    }

private:
    QSet<QString> m_codes;
    QHash<QString, QString> m_byName;
};

bool isEan13(const QString &code)
{
    // Only exactly 13 ASCII digits count; other barcodes skip the check-digit test.
    return code.size() == 13 && std::all_of(code.begin(), code.end(), [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; });
}

// "%1" is left for the earlier line.
QString duplicateOf(const QString &caption, const QString &value)
{
    // The result keeps "%1", which requireUnique fills with the earlier line's number.
    return caption + QStringLiteral("“") + value + QStringLiteral("”与第 %1 行重复");
}

// Field positions, in the order of fieldsOf().
namespace goodsfield {
// These positions index both RowReader values and Mapping entries, so they must stay in step with
// fieldsOf.
enum { Code, Name, Barcode, Unit, Specification, Type, Cost, Retail, Member, Trade, Vendor, Origin, Maker };
}
namespace stockfield {
// RowId and RowVersion lie past the four sheet fields; check appends them to the values of each
// accepted row.
enum { Store, Goods, Barcode, Quantity, RowId, RowVersion };
}
namespace partnerfield {
enum { Code, Name, FullName, Type, Relator, Mobile, Phone, Address, TaxNumber };
}
namespace memberfield {
enum { Number, Name, Sex, Mobile, CardKind, Discount, Balance, Address };
}

struct PartnerTables
{
    QString table, prefix, typeTable, typeName, nameCaption, typeMissing;
};

PartnerTables partnerTables(ImportKind kind)
{
    // Any kind other than Clients gets the vendor tables; only Clients and Vendors call this for
    // their rows.
    if (kind == ImportKind::Clients)
        return {QStringLiteral("B_Client"), QStringLiteral("C"), QStringLiteral("B_ClientType"), QStringLiteral("T_Name"),
                QStringLiteral("客户简称"), QStringLiteral("客户类型不能为空！！！")};
    return {QStringLiteral("B_Vendor"), QStringLiteral("V"), QStringLiteral("B_VendorType"), QStringLiteral("V_Name"),
            QStringLiteral("供应商简称"), QStringLiteral("供应商类型不能为空！！！")};
}

// Hands out new codes after the highest in use or marked used, each prefix asked of the
// database once: the rows of one import all live in its one transaction.
class CodeCounter
{
public:
    CodeCounter(Database &db, const QString &table, const QString &column, int width, int goodsCodeOption)
        : m_codes(db), m_table(table), m_column(column), m_width(width), m_option(goodsCodeOption)
    {
    }
    // `taken` holds codes the file itself brings, which a new code must not repeat.
    QString next(const QString &prefixText, const QSet<QString> &taken)
    {
        // The first request for a prefix asks AutoIdService::propose. Later requests continue in
        // memory, because codes written earlier in the same transaction count as taken. If propose
        // gives "0102007" and the file brings "0102007", the result is "0102008", and "0102009" is
        // stored as the next code.
        auto it = m_next.find(prefixText);
        if (it == m_next.end()) {
            const QString first = m_codes.propose(m_table, m_column, prefixText, m_width, m_option);
            it = m_next.insert(prefixText, first);
        }
        QString code = it.value();
        while (taken.contains(code))
            code = increment(code);
        it.value() = increment(code);
        return code;
    }

private:
    // "0102007" -> "0102008": the trailing number counts up, keeping its width.
    static QString increment(const QString &code)
    {
        qsizetype start = code.size();
        // Walks back over the trailing digits: for "AB099" the digits are "099", and 100 padded to
        // three places gives "AB100".
        while (start > 0 && code.at(start - 1).isDigit())
            --start;
        const QString digits = code.mid(start);
        return code.left(start) + zeroPad(int(digits.size()), QString::number(digits.toLongLong() + 1));
    }

    AutoIdService m_codes;
    QString m_table, m_column;
    int m_width, m_option;
    QHash<QString, QString> m_next;
};

void reportProgress(const SpreadsheetImport::Progress &progress, qint64 written)
{
    // Without a callback nothing can cancel. A false return throws, which unwinds through write
    // before its commit.
    if (progress && !progress(written))
        throw ImportCancelled();
}

} // namespace

SpreadsheetImport::SpreadsheetImport(Database &db, ImportKind kind, Options options)
    : m_db(db), m_kind(kind), m_options(std::move(options))
{
}

ImportCheck SpreadsheetImport::check(const SheetRows &sheet, const Mapping &mapping) const
{
    ImportCheck result;
    // The first sheet row holds the titles. A data row at index i is reported as line i + 1,
    // matching the sheet's 1-based row numbers.
    result.titles = sheet.rows.value(0);
    // A mapping that lacks a required field refuses the whole sheet before any row is read.
    result.refusal = mappingRefusal(m_kind, mapping);
    if (!result.refusal.isEmpty())
        return result;
    const QList<ImportField> &fields = fieldsOf(m_kind);

    // What the rows are checked against, read once.
    std::optional<Dictionary> types, vendors, stores;
    TakenKeys codes, barcodes, names;
    QHash<QString, QString> goodsByBarcode;
    QHash<QString, std::pair<qint64, qint64>> openingRows; // store \t goods -> row, version
    QSet<QString> goodsCodes;
    const PartnerTables partner = partnerTables(m_kind);
    switch (m_kind) {
    case ImportKind::Goods:
        types.emplace(m_db, QStringLiteral("SELECT TypeID, Name FROM B_GoodsType"));
        vendors.emplace(m_db, QStringLiteral("SELECT V_ID, V_Name FROM B_Vendor"));
        codes.loadFrom(m_db, QStringLiteral("SELECT G_ID FROM B_Goods"));
        barcodes.loadFrom(m_db, QStringLiteral("SELECT G_BarCode FROM B_Goods WHERE G_BarCode IS NOT NULL"));
        // The key joins name, specification and unit with tabs, as the row check builds it; a NULL
        // specification becomes empty.
        names.loadFrom(m_db, QStringLiteral("SELECT G_Name || '\t' || COALESCE(G_UnitRate, '') || '\t' || G_Unit FROM B_Goods"));
        break;
    case ImportKind::OpeningStock: {
        // Once opening stock is frozen, the whole sheet is refused.
        if (OpeningStock(m_db).frozen()) {
            result.refusal = OpeningStock::Frozen;
            return result;
        }
        stores.emplace(m_db, QStringLiteral("SELECT StoreID, S_Name FROM B_Store"));
        QSqlQuery goods = m_db.exec(QStringLiteral("SELECT G_ID, G_BarCode FROM B_Goods"));
        while (goods.next()) {
            goodsCodes.insert(goods.value(0).toString());
            // Goods without a barcode cannot be found by one; if two goods share a barcode, the
            // later row read wins.
            if (!goods.value(1).toString().isEmpty())
                goodsByBarcode.insert(goods.value(1).toString(), goods.value(0).toString());
        }
        QSqlQuery rows = m_db.exec(QStringLiteral("SELECT StoreID, G_ID, Aut_ID, RowVer FROM S_InitStoreGoodsSum"));
        // Keyed "store\tgoods", each entry holding Aut_ID and RowVer, which OpeningStock::save
        // needs. Only store and goods pairs that already have a row can be imported.
        while (rows.next())
            openingRows.insert(rows.value(0).toString() + u'\t' + rows.value(1).toString(), {rows.value(2).toLongLong(), rows.value(3).toLongLong()});
        break;
    }
    case ImportKind::Clients:
    case ImportKind::Vendors:
        types.emplace(m_db, QStringLiteral("SELECT TypeID, %1 FROM %2").arg(m_db.quote(partner.typeName), m_db.quote(partner.typeTable)));
        codes.loadFrom(m_db, QStringLiteral("SELECT %1 FROM %2").arg(m_db.quote(partner.prefix + QStringLiteral("_ID")), m_db.quote(partner.table)));
        names.loadFrom(m_db, QStringLiteral("SELECT %1 FROM %2").arg(m_db.quote(partner.prefix + QStringLiteral("_Name")), m_db.quote(partner.table)));
        break;
    case ImportKind::Members:
        // Members are checked against stored card numbers only; no names or types are loaded.
        codes.loadFrom(m_db, QStringLiteral("SELECT VIP FROM P_VIP"));
        break;
    }

    for (int index = 1; index < sheet.rows.size(); ++index) {
        const QStringList &cells = sheet.rows.at(index);
        const int line = index + 1;
        // A row whose every cell is blank is skipped: it is neither accepted nor refused.
        if (std::all_of(cells.begin(), cells.end(), [](const QString &c) { return c.trimmed().isEmpty(); }))
            continue; // an empty line between the rows says nothing
        // Every check runs even after a refusal, so the reasons list all of a row's problems at
        // once.
        RowReader row(cells, mapping, fields);
        switch (m_kind) {
        case ImportKind::Goods: {
            using namespace goodsfield;
            const QString table = QStringLiteral("B_Goods");
            const QString code = row.requireText(Code, table);
            const QString name = row.requireText(Name, table);
            const QString unit = row.requireText(Unit, table, QStringLiteral("货品单位不能为空！！！"));
            const QString specification = row.requireText(Specification, table);
            const QString barcode = row.requireText(Barcode, table);
            for (int f : {Origin, Maker})
                row.requireText(f, table);
            // The type may be given by its code or its name, and the row keeps the code.
            if (const QString type = row.text(Type); type.isEmpty()) {
                row.refuse(QStringLiteral("货品类型不能为空！！！"));
            } else if (const QString typeId = types->codeOf(type); typeId.isEmpty()) {
                row.refuse(QStringLiteral("货品类型“%1”不存在").arg(type));
            } else {
                row.set(Type, typeId);
            }
            if (const QString vendor = row.text(Vendor); !vendor.isEmpty()) {
                if (const QString vendorId = vendors->codeOf(vendor); vendorId.isEmpty())
                    row.refuse(QStringLiteral("供应商“%1”不存在").arg(vendor));
                else
                    row.set(Vendor, vendorId);
            }
            // Cost is required and has its own message; retail, member and trade prices default to
            // zero when empty.
            row.requireNumber(Cost, QStringLiteral("成本价格不能为空！！！"));
            for (int f : {Retail, Member, Trade})
                row.requireNumber(f);
            if (!code.isEmpty())
                row.requireUnique(codes, code, QStringLiteral("编号【%1】已经存在").arg(code), duplicateOf(QStringLiteral("编号"), code));
            if (!barcode.isEmpty()) {
                // A mistyped EAN-13 would be sold under a code no scanner reads.
                if (isEan13(barcode) && ean13CheckDigit(QStringView(barcode).left(12)) != barcode.at(12).digitValue())
                    row.refuse(QStringLiteral("条码“%1”校验位错误").arg(barcode));
                else
                    row.requireUnique(barcodes, barcode, QStringLiteral("条码“%1”已经有货品存在").arg(barcode),
                                      duplicateOf(QStringLiteral("条码"), barcode));
            }
            // The same name, specification and unit may not appear twice, either among stored
            // goods or within the file; an empty specification is part of the key.
            if (!name.isEmpty() && !unit.isEmpty())
                row.requireUnique(names, name + u'\t' + specification + u'\t' + unit, QStringLiteral("此单位规格的货品已经存在！！！"),
                                  QStringLiteral("与第 %1 行是同一名称、规格和单位的货品"));
            break;
        }
        case ImportKind::OpeningStock: {
            using namespace stockfield;
            QString storeId;
            if (const QString store = row.text(Store); store.isEmpty())
                row.refuse(QStringLiteral("仓库的值不能为空！"));
            else if (storeId = stores->codeOf(store); storeId.isEmpty())
                row.refuse(QStringLiteral("仓库“%1”不存在").arg(store));
            QString goodsId = row.text(Goods);
            const QString barcode = row.text(Barcode);
            // When both are given, the goods code wins and the barcode is not looked at.
            if (!goodsId.isEmpty()) {
                if (!goodsCodes.contains(goodsId)) {
                    row.refuse(QStringLiteral("货品编号“%1”不存在").arg(goodsId));
                    goodsId.clear();
                }
            } else if (!barcode.isEmpty()) {
                goodsId = goodsByBarcode.value(barcode);
                if (goodsId.isEmpty())
                    row.refuse(QStringLiteral("条码“%1”没有对应的货品").arg(barcode));
            } else {
                row.refuse(QStringLiteral("货品编号和条码都是空的"));
            }
            const std::optional<Money> quantity = row.requireNumber(Quantity, QStringLiteral("期初数量的值不能为空！"));
            if (quantity && *quantity < Money())
                row.refuse(OpeningStock::NegativeQuantity);
            if (!storeId.isEmpty() && !goodsId.isEmpty()) {
                const QString key = storeId + u'\t' + goodsId;
                const auto stored = openingRows.constFind(key);
                if (stored == openingRows.constEnd()) {
                    row.refuse(QStringLiteral("仓库“%1”中没有货品“%2”的库存记录").arg(storeId, goodsId));
                } else {
                    // `codes` is not loaded for opening stock, so only a repeated store and goods
                    // pair within the file is refused here.
                    row.requireUnique(codes, key, QString(), QStringLiteral("与第 %1 行是同一仓库的同一货品"));
                    // Appends the row's Aut_ID and RowVer at the RowId and RowVersion positions.
                    row.values() << stored->first << stored->second;
                }
            }
            // Store and goods are set even when empty; a refused row never reaches write.
            row.set(Store, storeId);
            row.set(Goods, goodsId);
            break;
        }
        case ImportKind::Clients:
        case ImportKind::Vendors: {
            using namespace partnerfield;
            const QString &table = partner.table;
            const QString code = row.requireText(Code, table);
            const QString name = row.requireText(Name, table);
            for (int f : {FullName, Relator, Mobile, Phone, Address, TaxNumber})
                row.requireText(f, table);
            if (const QString type = row.text(Type); type.isEmpty())
                row.refuse(partner.typeMissing);
            else if (const QString typeId = types->codeOf(type); typeId.isEmpty())
                row.refuse(QStringLiteral("类型“%1”不存在").arg(type));
            else
                row.set(Type, typeId);
            if (!code.isEmpty())
                row.requireUnique(codes, code, QStringLiteral("编号【%1】已经存在").arg(code), duplicateOf(QStringLiteral("编号"), code));
            if (!name.isEmpty())
                row.requireUnique(names, name, QStringLiteral("%1【%2】已经存在").arg(partner.nameCaption, name), duplicateOf(partner.nameCaption, name));
            break;
        }
        case ImportKind::Members: {
            using namespace memberfield;
            const QString table = QStringLiteral("P_VIP");
            const QString number = row.requireText(Number, table);
            for (int f : {Name, Mobile, Address})
                row.requireText(f, table);
            // Only 男 or 女 is accepted, and an empty cell becomes 男.
            if (const QString sex = row.text(Sex); !sex.isEmpty() && sex != u"男" && sex != u"女")
                row.refuse(QStringLiteral("性别“%1”只能是男或女").arg(sex));
            else
                row.set(Sex, sex.isEmpty() ? QStringLiteral("男") : sex);
            // The card kind must be one of cardkind::All, and an empty cell takes
            // cardkind::Member.
            if (const QString kind = row.text(CardKind); !kind.isEmpty() && !cardkind::All.contains(kind))
                row.refuse(QStringLiteral("卡类型“%1”不存在").arg(kind));
            else
                row.set(CardKind, kind.isEmpty() ? cardkind::Member : kind);
            // An empty discount takes Money::fromUnits(Money::Scale), the largest value the check
            // below allows. A given discount must be above zero and at most that value.
            if (row.text(Discount).isEmpty()) {
                row.set(Discount, QVariant::fromValue(Money::fromUnits(Money::Scale)));
            } else if (const std::optional<Money> discount = row.requireNumber(Discount);
                       discount && (discount->isZero() || *discount > Money::fromUnits(Money::Scale))) {
                row.refuse(QStringLiteral("折扣必须大于 0 且不大于 1"));
            }
            row.requireNumber(Balance);
            if (!number.isEmpty())
                row.requireUnique(codes, number, QStringLiteral("卡号 %1 已经存在").arg(number), duplicateOf(QStringLiteral("卡号"), number));
            break;
        }
        }
        // A refused row claims nothing, so its code can still come from a later line.
        if (row.refused()) {
            result.refused << RefusedRow{line, row.reasons(), cells};
        } else {
            row.claimKeys(line);
            result.accepted << AcceptedRow{line, row.values()};
        }
    }
    return result;
}

void SpreadsheetImport::write(const ImportCheck &checked, const Progress &progress)
{
    // A refused mapping, or no accepted rows, writes nothing and opens no transaction.
    if (!checked.refusal.isEmpty() || checked.accepted.isEmpty())
        return;
    // Every kind writes inside this one transaction; a throw, ImportCancelled included, leaves it
    // uncommitted.
    Transaction transaction(m_db);
    switch (m_kind) {
    case ImportKind::Goods: writeGoods(checked, progress); break;
    case ImportKind::OpeningStock: writeOpeningStock(checked, progress); break;
    case ImportKind::Clients:
    case ImportKind::Vendors: writePartners(checked, progress); break;
    case ImportKind::Members: writeMembers(checked, progress); break;
    }
    transaction.commit();
}

void SpreadsheetImport::writeGoods(const ImportCheck &checked, const Progress &progress)
{
    using namespace goodsfield;
    const QList<ImportField> &fields = fieldsOf(ImportKind::Goods);
    // The codes the file brings are gathered first, so generated codes skip them even when they
    // appear on later lines.
    QSet<QString> fileCodes;
    for (const AcceptedRow &row : checked.accepted)
        if (!row.values[Code].isNull())
            fileCodes.insert(row.values[Code].toString());
    QSet<QString> units;
    for (const AcceptedRow &row : checked.accepted)
        units.insert(row.values[Unit].toString());
    // Each distinct unit is added to the unit word list once, an empty unit included when present.
    for (const QString &unit : units)
        wordlists::addUnit(m_db, QStringLiteral("单位"), unit);

    // Each item gets what the goods record gives a new one: the same defaults for what the
    // file leaves out, its initials, a code from its type's counter, then what GoodsBook
    // writes with every new item (stock rows, code marked used, base-unit row).
    CodeCounter newCodes(m_db, QStringLiteral("B_Goods"), QStringLiteral("G_ID"), 9, m_options.goods.goodsCodeOption);
    QStringList columns;
    for (const ImportField &field : fields)
        columns << field.column;
    const QVariant zero = QVariant::fromValue(Money());
    QVariantList defaults(columns.size());
    // A column that is already a field gets its default at the field's own position. Any other
    // column is appended, so field f stays at index f and the extra columns follow.
    auto addDefault = [&](const char *column, const QVariant &value) {
        const qsizetype at = columns.indexOf(QLatin1String(column));
        if (at >= 0) {
            defaults[at] = value;
        } else {
            columns << QString::fromLatin1(column);
            defaults << value;
        }
    };
    addDefault("Cal_ID", 0);
    for (const char *price : {"G_Price", "G_SalePrice", "G_Price1", "G_Price2", "G_Price3", "G_Price4", "V_Price", "G_TradePrice", "G_ReferMaxPrice"})
        addDefault(price, zero);
    for (const char *flag : {"Is_Pool", "isCombine", "isStop", "isBZQ", "isZJ"})
        addDefault(flag, 0);
    addDefault("G_PinYin", QVariant());
    // G_PinYin is looked up after the defaults, which guarantee it is among the columns.
    const qsizetype pinyin = columns.indexOf(QStringLiteral("G_PinYin"));
    const schema::Table *goodsTable = schema::Schema::instance().table(QStringLiteral("B_Goods"));
    // With no schema size, the value is 0 and the initials are not shortened.
    const int pinyinSize = goodsTable && goodsTable->column(QStringLiteral("G_PinYin")) ? goodsTable->column(QStringLiteral("G_PinYin"))->size : 0;

    GoodsBook::NewItems items(m_db, columns, m_options.goods);
    qint64 written = 0;
    for (const AcceptedRow &row : checked.accepted) {
        // Each item starts from the defaults, and only non-null row values override them: an empty
        // retail price stays at zero.
        QVariantList values = defaults;
        for (int f = 0; f < fields.size(); ++f)
            if (!row.values[f].isNull())
                values[f] = row.values[f];
        if (row.values[Code].isNull())
            values[Code] = newCodes.next(row.values[Type].toString(), fileCodes);
        const QString initials = pinyinInitials(row.values[Name].toString());
        values[pinyin] = pinyinSize > 0 ? initials.left(pinyinSize) : initials;
        items.add(values);
        // Progress is reported every 100 items; that is also where a cancel is noticed.
        if (++written % 100 == 0)
            reportProgress(progress, written);
    }
    // finish writes the stock rows and base-unit rows of all added items, before the commit in
    // write.
    items.finish();
    reportProgress(progress, written);
}

void SpreadsheetImport::writeOpeningStock(const ImportCheck &checked, const Progress &progress)
{
    using namespace stockfield;
    QList<OpeningStock::Change> changes;
    for (const AcceptedRow &row : checked.accepted)
        changes << OpeningStock::Change{row.values[RowId].toLongLong(), row.values[RowVersion].toLongLong(),
                                        Money::fromVariant(row.values[Quantity]).value_or(Money())};
    // The rows go in parts so that the progress moves and a cancel is heard.
    constexpr int Part = 500;
    for (qsizetype start = 0; start < changes.size(); start += Part) {
        // A Frozen result at any part throws, so the parts saved before it are not committed
        // either.
        if (OpeningStock(m_db).save(changes.mid(start, Part)) == OpeningStock::Saved::Frozen)
            throw DbError(DbErrorKind::Other, StatementKind::Update, OpeningStock::Frozen);
        // The count of rows done is capped at the total: 1200 rows report 500, 1000, then 1200.
        reportProgress(progress, std::min<qint64>(start + Part, changes.size()));
    }
}

void SpreadsheetImport::writePartners(const ImportCheck &checked, const Progress &progress)
{
    using namespace partnerfield;
    const QList<ImportField> &fields = fieldsOf(m_kind);
    const PartnerTables partner = partnerTables(m_kind);
    QSet<QString> fileCodes;
    for (const AcceptedRow &row : checked.accepted)
        if (!row.values[Code].isNull())
            fileCodes.insert(row.values[Code].toString());
    const QString codeColumn = partner.prefix + QStringLiteral("_ID");
    // Partner codes have width 3, an empty prefix and option 0.
    CodeCounter newCodes(m_db, partner.table, codeColumn, 3, 0);
    QStringList columns;
    for (const ImportField &field : fields)
        columns << m_db.quote(field.column);
    // CVJP comes after the field columns, and each row's initials are appended in the same place.
    columns << QStringLiteral("CVJP");
    QSqlQuery insert = m_db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(m_db.quote(partner.table), columns.join(QStringLiteral(", ")),
                                             QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    AutoIdService used(m_db);
    qint64 written = 0;
    for (const AcceptedRow &row : checked.accepted) {
        QVariantList values = row.values;
        // An empty code gets the next free one, skipping codes the file brings.
        if (values[Code].isNull())
            values[Code] = newCodes.next(QString(), fileCodes);
        // The initials are cut to 40 characters.
        values << pinyinInitials(values[Name].toString()).left(40);
        m_db.run(insert, values);
        // Each inserted code is marked used right after its row is written.
        used.markUsed(partner.table, codeColumn, values[Code].toString());
        reportProgress(progress, ++written);
    }
}

void SpreadsheetImport::writeMembers(const ImportCheck &checked, const Progress &progress)
{
    using namespace memberfield;
    // The cards are written as a generated batch is: members, then the opening ledger row
    // of every balance, so that the ledger and the balance agree.
    Dataset cards(m_db);
    // The dataset takes the shape saveGenerated expects, so each card is appended and posted like
    // a generated one.
    MemberBook::openGenerated(cards);
    for (const AcceptedRow &row : checked.accepted) {
        cards.append();
        cards.setValue(u"VIP", row.values[Number]);
        cards.setValue(u"CardNo", row.values[Number]);
        cards.setValue(u"V_Name", row.values[Name]);
        cards.setValue(u"V_Sex", row.values[Sex]);
        cards.setValue(u"VType", row.values[CardKind]);
        cards.setValue(u"UseState", cardstate::InUse);
        cards.setValue(u"BeginDate", m_options.when);
        cards.setValue(u"DisCountNum", row.values[Discount]);
        // An empty balance becomes zero, so the opening ledger row and the balance agree.
        cards.setValue(u"YMoney", row.values[Balance].isNull() ? QVariant::fromValue(Money()) : row.values[Balance]);
        cards.setValue(u"Times", 0);
        cards.post();
    }
    // saveGenerated writes the cards and their opening ledger rows. A card number it finds already
    // stored becomes a DbError, so the whole import rolls back.
    const MemberBook::SaveResult saved = MemberBook(m_db).saveGenerated(cards, {m_options.operatorName, m_options.when});
    if (!saved.existingNumber.isEmpty())
        throw DbError(DbErrorKind::DuplicateKey, StatementKind::Insert, QStringLiteral("卡号 %1 已经存在。").arg(saved.existingNumber));
    // The first half of the progress covers saving the cards, the second half the contact updates:
    // 400 rows report 200 after the save, then 300 after 200 updates.
    reportProgress(progress, checked.accepted.size() / 2);
    // Mobile and address are written in a second pass by card number; rows with neither are
    // skipped.
    QSqlQuery contact = m_db.prepare(QStringLiteral("UPDATE P_VIP SET V_Mobil = ?, V_Addr = ? WHERE VIP = ?"));
    qint64 written = 0;
    for (const AcceptedRow &row : checked.accepted) {
        if (!row.values[Mobile].isNull() || !row.values[Address].isNull())
            m_db.run(contact, {row.values[Mobile], row.values[Address], row.values[Number]});
        if (++written % 200 == 0)
            reportProgress(progress, checked.accepted.size() / 2 + written / 2);
    }
    reportProgress(progress, checked.accepted.size());
}

// Builds a sheet of the refused rows: the original titles plus a reason column. Short rows are
// padded to the title width, so each reason lands under the reason column.
QList<QStringList> SpreadsheetImport::refusedSheet(const ImportCheck &checked)
{
    QList<QStringList> rows;
    QStringList titles = checked.titles;
    titles << QStringLiteral("错误原因");
    rows << titles;
    for (const RefusedRow &refused : checked.refused) {
        QStringList cells = refused.cells;
        while (cells.size() < checked.titles.size())
            cells << QString();
        cells << refused.reason;
        rows << cells;
    }
    return rows;
}

} // namespace pk::importing
