/*
 * Keeps the price history of B_Goods. A sheet save reads the stored prices of its changed rows,
 * applies the updates, and writes one B_GoodsPriceHistory row for each recorded price column that
 * now differs, all in one transaction. recalculate sets one price column to another times a factor
 * in SQL. It writes the history with an INSERT … SELECT before an UPDATE that uses the same
 * condition. Every history row carries the changer held since construction, whose time is set to
 * the construction time when it came without one.
 */
#include "goodsprices.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/schema/schema.h"
#include "core/transaction.h"

#include <QSqlQuery>

namespace pk {

namespace {

// Stored rows are read in batches of this many keys, well under either engine's limit of bound values.
constexpr int KeysPerRead = 500;

// A NULL column gives no price, so a change from unset to 0 still counts as a change.
std::optional<Money> priceOf(const QVariant &value)
{
    return value.isNull() ? std::nullopt : Money::fromVariant(value);
}

} // namespace

GoodsPrices::GoodsPrices(Database &db, PriceChanger changer)
    : m_db(db)
    , m_changer(std::move(changer))
{
    if (!m_changer.at.isValid())
        m_changer.at = QDateTime::currentDateTime();
}

const QStringList &GoodsPrices::recordedColumns()
{
    // Built once. storedPrices reads the columns in this order.
    static const QStringList columns{
        QStringLiteral("G_Price"),      QStringLiteral("G_SalePrice"), QStringLiteral("V_Price"),      QStringLiteral("G_TradePrice"),
        QStringLiteral("G_Price1"),     QStringLiteral("G_Price2"),    QStringLiteral("G_Price3"),     QStringLiteral("G_Price4"),
        QStringLiteral("G_ReferPrice"), QStringLiteral("G_ReferMaxPrice"), QStringLiteral("TimePrice"), QStringLiteral("SpecialPrice"),
    };
    return columns;
}

QString GoodsPrices::columnOfPriceName(const QString &name)
{
    static const QHash<QString, QString> columns{
        {QStringLiteral("销售价"), QStringLiteral("G_SalePrice")}, {QStringLiteral("批发价"), QStringLiteral("G_TradePrice")},
        {QStringLiteral("一级价"), QStringLiteral("G_Price1")},    {QStringLiteral("二级价"), QStringLiteral("G_Price2")},
        {QStringLiteral("三级价"), QStringLiteral("G_Price3")},    {QStringLiteral("四级价"), QStringLiteral("G_Price4")},
        {QStringLiteral("会员价"), QStringLiteral("V_Price")},     {QStringLiteral("特价"), QStringLiteral("SpecialPrice")},
        {QStringLiteral("限时打折价"), QStringLiteral("TimePrice")}, {QStringLiteral("成本价"), QStringLiteral("G_Price")},
        {QStringLiteral("进货价"), QStringLiteral("G_LastPrice")}, {QStringLiteral("参考进价"), QStringLiteral("G_ReferPrice")},
    };
    // A name the table lacks, an empty one included, falls back to the cost column: "批发价" gives
    // G_TradePrice, a misspelled name gives G_Price.
    return columns.value(name, QStringLiteral("G_Price"));
}

GoodsPrices::Stored GoodsPrices::storedPrices(const Dataset &goods) const
{
    Stored stored;
    // Without an Aut_ID field, or without any recorded price column in the sheet, nothing is read,
    // and recordChanges then writes no history.
    const int key = goods.fieldIndex(u"Aut_ID");
    QStringList present;
    for (const QString &column : recordedColumns()) {
        if (goods.hasField(column))
            present << column;
    }
    if (key < 0 || present.isEmpty())
        return stored;
    QHash<int, int> rowOfKey;
    // Only Modified rows whose Aut_ID is not null are looked up. The hash leads each key back to
    // its sheet row; if two rows share a key, the later row wins.
    for (int row = 0; row < goods.rowCount(); ++row) {
        if (goods.updateStatusAt(row) == Dataset::UpdateStatus::Modified && !goods.valueAt(row, key).isNull())
            rowOfKey.insert(goods.valueAt(row, key).toInt(), row);
    }
    QStringList quoted;
    for (const QString &column : present)
        quoted << m_db.quote(column);
    const QList<int> keys = rowOfKey.keys();
    // Keys are read KeysPerRead at a time, so 1200 changed rows take three queries with 500, 500
    // and 200 placeholders.
    for (qsizetype first = 0; first < keys.size(); first += KeysPerRead) {
        const QList<int> batch = keys.mid(first, KeysPerRead);
        QVariantList params;
        for (int k : batch)
            params << k;
        // The column names come from recordedColumns and are quoted by the database, and the keys
        // are bound. Aut_ID and G_ID come first, so price c is at result column c + 2.
        QSqlQuery rows = m_db.exec(QStringLiteral("SELECT Aut_ID, G_ID, %1 FROM B_Goods WHERE Aut_ID IN (%2)")
                                       .arg(quoted.join(u", "), QStringList(batch.size(), QStringLiteral("?")).join(u", ")),
                                   params);
        while (rows.next()) {
            // The G_ID read from the database, not from the sheet, names the item in the history.
            Stored::Row row{rowOfKey.value(rows.value(0).toInt()), rows.value(1).toString(), {}};
            for (int c = 0; c < present.size(); ++c)
                row.prices.insert(present.at(c), priceOf(rows.value(c + 2)));
            stored.rows << row;
        }
    }
    return stored;
}

void GoodsPrices::recordChanges(const Stored &before, const Dataset &goods)
{
    for (const Stored::Row &row : before.rows) {
        for (auto it = row.prices.begin(); it != row.prices.end(); ++it) {
            // Compares each stored price with the sheet's value after the write. Two empty
            // optionals are equal, so NULL → NULL writes nothing, while NULL → 0 writes a row.
            const std::optional<Money> now = priceOf(goods.valueAt(row.row, goods.fieldIndex(it.key())));
            if (now != it.value())
                insertHistory(row.goodsId, it.key(), it.value(), now);
        }
    }
}

void GoodsPrices::insertHistory(const QString &goodsId, const QString &column, const std::optional<Money> &before,
                                const std::optional<Money> &after)
{
    // An absent price is written as a NULL value.
    const auto value = [](const std::optional<Money> &price) { return price ? QVariant::fromValue(*price) : QVariant(); };
    m_db.execute(QStringLiteral("INSERT INTO B_GoodsPriceHistory (G_ID, PriceField, OldPrice, NewPrice, User_ID, Operator, FormClass, ChangedAt) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {goodsId, column, value(before), value(after), m_changer.userId, m_changer.operatorName, m_changer.formClass, m_changer.at});
}

void GoodsPrices::save(Dataset &goods)
{
    // An open edit is posted first, so the current row's change is among the rows that
    // storedPrices sees as Modified and that applyUpdates writes.
    if (goods.isEditing())
        goods.post();
    Transaction transaction(m_db);
    // The stored prices must be read before applyUpdates overwrites them, and inside the same
    // transaction. A throw before commit leaves the transaction uncommitted.
    const Stored before = storedPrices(goods);
    goods.applyUpdates();
    recordChanges(before, goods);
    transaction.commit();
}

int GoodsPrices::recalculate(const QString &targetColumn, const QString &baseColumn, Money factor, const listquery::Predicate &selection)
{
    // Both columns must be Money columns of B_Goods in the schema. This also keeps any other name
    // out of the SQL text built from them below.
    const schema::Table *goods = schema::Schema::instance().table(QStringLiteral("B_Goods"));
    for (const QString &column : {targetColumn, baseColumn}) {
        const schema::Column *definition = goods ? goods->column(column) : nullptr;
        if (!definition || definition->type != schema::ColumnType::Money)
            throw DbError(DbErrorKind::Schema, StatementKind::Update, QStringLiteral("%1 不是货品的价格").arg(column));
    }
    const QString target = m_db.quote(targetColumn);
    const QVariant factorValue = QVariant::fromValue(factor);
    // The dialect builds the product SQL with a NULL base read as 0. For example, base 10 with
    // factor 1.2 gives 12.
    const QString product = m_db.dialect().decimalProduct(QStringLiteral("COALESCE(%1, 0)").arg(m_db.quote(baseColumn)), QStringLiteral("?"));
    // Only the prices that change: they alone get a history row and a new row version.
    QString where = QStringLiteral("(%1 IS NULL OR %1 <> %2)").arg(target, product);
    QVariantList whereParams{factorValue};
    // The selection's own condition goes first, so its parameters come before the factor in
    // whereParams.
    if (!selection.isEmpty()) {
        where = u'(' + selection.sql + QStringLiteral(") AND ") + where;
        whereParams = selection.params + whereParams;
    }

    Transaction transaction(m_db);
    // The history INSERT must run before the UPDATE. Afterwards the WHERE would find every price
    // equal to the product and select nothing, and OldPrice would already be overwritten. The
    // parameters follow the placeholders: the column name, the factor in the product, the changer
    // fields, then the WHERE parameters.
    m_db.execute(QStringLiteral("INSERT INTO B_GoodsPriceHistory (G_ID, PriceField, OldPrice, NewPrice, User_ID, Operator, FormClass, ChangedAt) "
                                "SELECT G_ID, ?, %1, %2, ?, ?, ?, ? FROM B_Goods WHERE %3")
                     .arg(target, product, where),
                 QVariantList{targetColumn, factorValue, m_changer.userId, m_changer.operatorName, m_changer.formClass, m_changer.at}
                     + whereParams);
    // The returned count is what execute reports for this UPDATE, which touches only the rows
    // whose price differs.
    const int changed = m_db.execute(QStringLiteral("UPDATE B_Goods SET %1 = %2 WHERE %3").arg(target, product, where),
                                     QVariantList{factorValue} + whereParams);
    transaction.commit();
    return changed;
}

} // namespace pk
