/*
 * Writes goods items together with the rows that hang on them. save posts the edited item and, in
 * one transaction, applies it, records its price changes, seeds stock for a new item, keeps its
 * base-unit barcode row, and links the barcode and component lines to its code. NewItems inserts
 * many items through statements prepared once, and finish then seeds stock and base-unit rows for
 * everything added. The remaining members check, number barcodes, open the editor's datasets and
 * delete an item with its dependent rows after a stock check.
 */
#include "goodsbook.h"

#include "services/codes/autoid.h"
#include "services/stock/openingstock.h"
#include "services/stock/stockrows.h"

#include "core/baseunitrows.h"
#include "core/codes.h"
#include "core/database.h"
#include "core/dataset.h"
#include "core/transaction.h"

#include <QHash>
#include <QSqlQuery>

namespace pk {

const QString GoodsBook::ComponentsRefused = QStringLiteral("保存组装货品组装信息出错！");

// With option 1 every code gets the fixed prefix "00". Otherwise the prefix is the type's tNo,
// which is empty when the type has no row. An empty prefix means the code is not marked used.
QString GoodsBook::codePrefix(const QString &typeId, int goodsCodeOption) const
{
    if (goodsCodeOption == 1)
        return QStringLiteral("00");
    return m_db.scalar(QStringLiteral("SELECT tNo FROM B_GoodsType WHERE TypeID = ?"), {typeId}).toString();
}

void GoodsBook::save(Dataset &goods, Dataset &barcodes, Dataset *components, const SaveOptions &options)
{
    if (goods.isEditing())
        goods.post();
    // A new item is one that has no Aut_ID yet. The earlier post makes a pending edit count here.
    const bool isNew = goods.value(u"Aut_ID").isNull();
    const QString code = goods.value(u"G_ID").toString();
    const QString prefix = isNew ? codePrefix(goods.value(u"TypeID").toString(), options.goodsCodeOption) : QString();
    if (isNew && options.markOwnGoods)
        goods.setValue(u"isSelf", 1);
    // Setting isSelf can put the row back into editing, so it is posted again before the
    // transaction starts.
    if (goods.isEditing())
        goods.post();

    Transaction transaction(m_db);
    GoodsPrices prices(m_db, options.changer);
    // The old prices are read before applyUpdates overwrites them, so recordChanges can compare
    // old against new.
    const GoodsPrices::Stored storedPrices = prices.storedPrices(goods);
    goods.applyUpdates();
    prices.recordChanges(storedPrices, goods);
    if (isNew) {
        // A price that cannot be read seeds the stock rows with a default Money.
        StockRows(m_db).seedGoods(code, Money::fromVariant(goods.value(u"G_Price")).value_or(Money()));
        if (!prefix.isEmpty())
            AutoIdService(m_db).markUsed(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), code + u'@' + prefix);
    }
    keepBaseUnitRow(goods);
    // The lines belong to the item through its code, which a new item has just been given.
    const int barcodeLink = barcodes.fieldIndex(u"G_ID");
    // The isOpen test in the loop condition skips a barcode dataset that was never opened.
    for (int row = 0; barcodes.isOpen() && row < barcodes.rowCount(); ++row)
        barcodes.setValueAt(row, barcodeLink, code);
    if (barcodes.isOpen())
        barcodes.applyUpdates();
    // Component lines are written only for an item flagged isCombine.
    if (components && components->isOpen() && goods.value(u"isCombine").toInt() != 0) {
        const int componentLink = components->fieldIndex(u"G_ID");
        for (int row = 0; row < components->rowCount(); ++row)
            components->setValueAt(row, componentLink, code);
        try {
            components->applyUpdates();
        } catch (const DbError &e) {
            // Any failure keeps its statement and native code but carries ComponentsRefused. A
            // foreign-key failure is also reported as Other.
            throw DbError(e.kind() == DbErrorKind::ForeignKey ? DbErrorKind::Other : e.kind(), e.statement(), ComponentsRefused, e.nativeCode());
        }
    }
    transaction.commit();
}

// State shared by every add call. lastRowBefore is the highest Aut_ID seen before the batch, and
// finish hands it to the stock seeding.
struct GoodsBook::NewItems::Statements
{
    QSqlQuery goods;
    QSqlQuery markUsed;
    qint64 lastRowBefore = 0;
    // Caches each type's prefix, so codePrefix is queried once per TypeID.
    QHash<QString, QString> prefixes; // TypeID -> the number its codes begin with
    // Positions in m_columns, or -1 when the column is absent.
    int code = -1, type = -1, isSelf = -1;
};

GoodsBook::NewItems::NewItems(Database &db, const QStringList &columns, const SaveOptions &options)
    : m_db(db), m_columns(columns), m_options(options)
{
    // Appending isSelf guarantees add a valid index to set.
    if (options.markOwnGoods && !m_columns.contains(u"isSelf"))
        m_columns << QStringLiteral("isSelf");
    QStringList quoted;
    for (const QString &column : m_columns)
        quoted << db.quote(column);
    // The upsert on Dit_AutoID is keyed on all three of its columns and updates none of them.
    m_statements.reset(new Statements{
        db.prepare(QStringLiteral("INSERT INTO B_Goods (%1) VALUES (%2)")
                       .arg(quoted.join(u", "), QStringList(quoted.size(), QStringLiteral("?")).join(u", "))),
        db.prepare(db.dialect().upsert(QStringLiteral("Dit_AutoID"), {QStringLiteral("TableName"), QStringLiteral("ColumnName"), QStringLiteral("Code")},
                                       {QStringLiteral("TableName"), QStringLiteral("ColumnName"), QStringLiteral("Code")}, {})),
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(Aut_ID), 0) FROM B_Goods")).toLongLong(),
        {}});
    Statements &s = *m_statements;
    s.code = int(m_columns.indexOf(QStringLiteral("G_ID")));
    s.type = int(m_columns.indexOf(QStringLiteral("TypeID")));
    s.isSelf = int(m_columns.indexOf(QStringLiteral("isSelf")));
}

GoodsBook::NewItems::~NewItems() = default;

void GoodsBook::NewItems::add(const QVariantList &given)
{
    Statements &s = *m_statements;
    QVariantList values = given;
    // Missing trailing values are bound as nulls. For example, with four columns and two values
    // given, the last two columns get null.
    while (values.size() < m_columns.size())
        values << QVariant();
    if (m_options.markOwnGoods)
        values[s.isSelf] = 1;
    const QString code = values.value(s.code).toString();
    const QString typeId = values.value(s.type).toString();
    auto prefix = s.prefixes.constFind(typeId);
    // A temporary GoodsBook computes the prefix on a cache miss.
    if (prefix == s.prefixes.constEnd())
        prefix = s.prefixes.insert(typeId, GoodsBook(m_db).codePrefix(typeId, m_options.goodsCodeOption));
    m_db.run(s.goods, values);
    // Only codes whose type yields a non-empty prefix are marked used.
    if (!prefix->isEmpty())
        m_db.run(s.markUsed, {QStringLiteral("b_goods"), QStringLiteral("g_id"), code});
}

void GoodsBook::NewItems::finish()
{
    // Call this after the last add. It seeds stock for the rows inserted since construction and
    // adds any missing base-unit rows.
    StockRows(m_db).seedGoodsAddedAfter(m_statements->lastRowBefore);
    baseunitrows::addMissing(m_db);
}

// Keeps one isBase row per item, holding the copied columns and a rate of one. It updates that row
// and inserts a new one only when no row matched.
void GoodsBook::keepBaseUnitRow(const Dataset &goods)
{
    QStringList assignments;
    QVariantList values;
    for (const QString &column : baseunitrows::copiedColumns()) {
        assignments << m_db.quote(column) + QStringLiteral(" = ?");
        values << goods.value(column);
    }
    const QString code = goods.value(u"G_ID").toString();
    // Scale units make one whole unit, so Rate becomes 1.
    const QVariant one = QVariant::fromValue(Money::fromUnits(Money::Scale));
    if (m_db.execute(QStringLiteral("UPDATE B_GoodsCodeBar SET %1, Rate = ? WHERE G_ID = ? AND isBase = 1").arg(assignments.join(u", ")),
                     QVariantList(values) << one << code)
        > 0)
        return;
    QStringList columns;
    for (const QString &column : baseunitrows::copiedColumns())
        columns << m_db.quote(column);
    m_db.execute(QStringLiteral("INSERT INTO B_GoodsCodeBar (G_ID, isBase, Rate, %1) VALUES (?, 1, ?, %2)")
                     .arg(columns.join(u", "), QStringList(baseunitrows::copiedColumns().size(), QStringLiteral("?")).join(u", ")),
                 QVariantList{code, one} << values);
}

QString GoodsBook::refusalToRemove(const QString &goodsId) const
{
    return StockRows(m_db).goodsHoldsStock(goodsId) ? StockRows::GoodsHoldsStock : QString();
}

QString GoodsBook::remove(const QString &goodsId)
{
    // The refusal is checked inside the transaction so that it and the deletes see the same data.
    Transaction transaction(m_db);
    if (const QString refusal = refusalToRemove(goodsId); !refusal.isEmpty())
        return refusal;
    // Dependent rows are deleted before the item row. If the final delete does not remove exactly
    // one row, it throws before commit.
    StockRows(m_db).removeGoods(goodsId);
    m_db.execute(QStringLiteral("DELETE FROM B_GoodsCodeBar WHERE G_ID = ?"), {goodsId});
    m_db.execute(QStringLiteral("DELETE FROM B_GoodsCombine WHERE G_ID = ?"), {goodsId});
    m_db.execute(QStringLiteral("DELETE FROM B_GoodsPriceHistory WHERE G_ID = ?"), {goodsId});
    if (m_db.execute(QStringLiteral("DELETE FROM B_Goods WHERE G_ID = ?"), {goodsId}) != 1)
        throw DbError(DbErrorKind::Concurrency, StatementKind::Delete, messages::ChangedByOthers);
    transaction.commit();
    return QString();
}

void GoodsBook::addMissingBaseUnitRows()
{
    baseunitrows::addMissing(m_db);
}

bool GoodsBook::sameItemExists(const QString &name, const QString &specification, const QString &unit) const
{
    // A missing specification is the empty one (bound as text, not as NULL).
    return m_db.exists(QStringLiteral("SELECT Aut_ID FROM B_Goods WHERE G_Name = ? AND COALESCE(G_UnitRate, '') = ? AND G_Unit = ?"),
                       {name, specification.isNull() ? QStringLiteral("") : specification, unit});
}

bool GoodsBook::barcodeTaken(const QString &barcode) const
{
    // Looks only at the item's own G_BarCode, not at the lines in B_GoodsCodeBar.
    return m_db.exists(QStringLiteral("SELECT Aut_ID FROM B_Goods WHERE G_BarCode = ?"), {barcode});
}

Money GoodsBook::stockOf(const QString &goodsId) const
{
    // SUM over no rows yields NULL, which becomes a default Money.
    return Money::fromVariant(m_db.scalar(QStringLiteral("SELECT SUM(S_Sum) FROM S_StoreGoodsSum WHERE G_ID = ?"), {goodsId})).value_or(Money());
}

bool GoodsBook::monthEndClosed() const
{
    return OpeningStock(m_db).frozen();
}

QString GoodsBook::nextBarcode(bool fresh)
{
    Transaction transaction(m_db);
    const QString counter = fresh ? QStringLiteral("D_SXM") : QStringLiteral("AutoCodeBar");
    // The lock suffix holds the counter row until commit, so two callers cannot hand out the same
    // number.
    QSqlQuery row = m_db.exec(QStringLiteral("SELECT lastID, Prex, iLen FROM Dit_BillID WHERE TableName = ?") + m_db.dialect().lockRowsSuffix(),
                              {counter});
    // With no counter row, or for fresh goods with no scales settings, the result is empty and
    // nothing is written.
    if (!row.next())
        return QString();
    qint64 number = row.value(0).toLongLong();
    QString prefix = row.value(1).toString();
    int length = row.value(2).toInt();
    // The locked row is released before the next query runs on the connection.
    row.finish();
    if (fresh) {
        // Fresh goods are numbered for the scales, with the scales' prefix and length.
        QSqlQuery settings = m_db.exec(QStringLiteral("SELECT Prex, iLen FROM B_DZCSet ORDER BY Aut_ID"));
        if (!settings.next())
            return QString();
        prefix = settings.value(0).toString();
        length = settings.value(1).toInt();
        // Fresh goods start one past lastID. Other counters first try lastID itself, and
        // barcodeTaken moves past it when it is used.
        ++number;
    }
    auto codeOf = [&](qint64 n) -> QString {
        // With length 13, the number is padded to 12 characters minus the prefix length, and
        // ean13CheckDigit's digit is appended. If that returns nothing, the 12-character body is
        // used as it is.
        if (!fresh && length == 13) {
            const QString body = prefix + zeroPad(12 - int(prefix.size()), QString::number(n));
            const std::optional<int> check = ean13CheckDigit(body);
            return check ? body + QString::number(*check) : body;
        }
        return prefix + zeroPad(length - int(prefix.size()), QString::number(n));
    };
    QString code = codeOf(number);
    while (barcodeTaken(code))
        code = codeOf(++number);
    // The stored lastID is the number actually handed out, after any skipped taken codes.
    m_db.execute(QStringLiteral("UPDATE Dit_BillID SET lastID = ? WHERE TableName = ?"), {number, counter});
    transaction.commit();
    return code;
}

void GoodsBook::openBarcodes(Dataset &barcodes, const QString &goodsId) const
{
    // The base-unit row that keepBaseUnitRow maintains is left out. A NULL isBase counts as not
    // base.
    barcodes.open(QStringLiteral("SELECT * FROM B_GoodsCodeBar WHERE COALESCE(isBase, 0) <> 1 AND G_ID = ? ORDER BY C_ID"), {goodsId});
}

void GoodsBook::openComponents(Dataset &components, const QString &goodsId) const
{
    // The inner join drops component lines whose component item no longer exists.
    components.open(QStringLiteral("SELECT B.Aut_ID, B.G_ID, B.C_G_ID, G.G_Name, G.G_Unit, G.G_UnitRate, G.G_Price, B.C_Num, B.Remark "
                                   "FROM B_GoodsCombine B INNER JOIN B_Goods G ON B.C_G_ID = G.G_ID WHERE B.G_ID = ? ORDER BY B.Aut_ID"),
                    {goodsId});
}

void GoodsBook::openStock(Dataset &stock, const QString &goodsId) const
{
    // The left join keeps stock rows whose store is gone, with a null name and address.
    stock.open(QStringLiteral("SELECT SS.G_ID, S.S_Name, S.S_Addr, SS.S_Sum FROM S_StoreGoodsSum SS "
                              "LEFT OUTER JOIN B_Store S ON SS.StoreID = S.StoreID WHERE SS.G_ID = ? ORDER BY SS.StoreID"),
               {goodsId});
}

void GoodsBook::openOpeningStock(Dataset &openingStock, const QString &goodsId) const
{
    openingStock.open(QStringLiteral("SELECT S.Aut_ID, S.StoreID, BS.S_Name, S.G_ID, G.G_Name, G.G_Unit, G.G_UnitRate, S.Init_Sum, S.RowVer "
                                     "FROM S_InitStoreGoodsSum S INNER JOIN B_Store BS ON S.StoreID = BS.StoreID "
                                     "INNER JOIN B_Goods G ON S.G_ID = G.G_ID WHERE S.G_ID = ? ORDER BY S.StoreID"),
                      {goodsId});
}

bool GoodsBook::readComponent(const QString &goodsId, QString &name, QString &unit, QString &specification, QVariant &cost) const
{
    QSqlQuery row = m_db.exec(QStringLiteral("SELECT G_Name, G_Unit, G_UnitRate, G_Price FROM B_Goods WHERE G_ID = ?"), {goodsId});
    if (!row.next())
        return false;
    name = row.value(0).toString();
    unit = row.value(1).toString();
    specification = row.value(2).toString();
    // A price that cannot be read becomes a default Money.
    cost = QVariant::fromValue(Money::fromVariant(row.value(3)).value_or(Money()));
    return true;
}

void GoodsBook::openVendorPrices(Dataset &prices, const QString &goodsId) const
{
    // Each vendor's purchase prices of the item, from the purchase documents.
    prices.open(QStringLiteral("SELECT M.V_ID, V.V_Name, M.I_Date, D.I_Price FROM D_StockInDetail D "
                               "INNER JOIN D_StockIn M ON M.I_ID = D.I_ID "
                               "LEFT OUTER JOIN B_Vendor V ON V.V_ID = M.V_ID "
                               "WHERE D.G_ID = ? ORDER BY M.I_Date DESC, M.V_ID"),
                {goodsId});
}

bool GoodsBook::saveOpeningStock(Dataset &openingStock)
{
    // True only when OpeningStock reports Written.
    return OpeningStock(m_db).save(openingStock) == OpeningStock::Saved::Written;
}

} // namespace pk
