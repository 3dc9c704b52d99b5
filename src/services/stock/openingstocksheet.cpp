/*
 * Reads the opening-stock sheet without loading it whole. rowsAfter fetches a page that continues
 * after a given row in the current order. totalsAfter counts rows and sums quantities one part at
 * a time, in store and goods order. kept tests which of the given row ids still pass the
 * conditions. All three build their SQL from from() for the joins and where() for the find bar,
 * tree and extra conditions, so the filter and order set earlier apply at each call.
 */
#include "openingstocksheet.h"

#include "core/database.h"

#include <QSqlQuery>

namespace pk {

namespace {

// The sheet's fields and the columns they are read from, in the order of the SELECT.
struct Field
{
    const char *name;
    const char *column;
};
// rowsAfter reads these columns by index 0 to 8, and fields() names them in this order, so both
// must follow any change here.
constexpr Field Fields[] = {
    {"Aut_ID", "S.Aut_ID"},     {"StoreID", "S.StoreID"},     {"S_Name", "BS.S_Name"},      {"G_ID", "S.G_ID"},
    {"G_Name", "G.G_Name"},     {"G_Unit", "G.G_Unit"},       {"G_UnitRate", "G.G_UnitRate"}, {"Init_Sum", "S.Init_Sum"},
    {"RowVer", "S.RowVer"},
};

// How many rows one statement may test for "kept by the conditions".
constexpr int IdsPerStatement = 500;

// An absent quantity becomes a null QVariant, as a NULL column would.
QVariant orNull(const std::optional<Money> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

// Names match case-insensitively, and an unknown name gives a null QVariant. rowsAfter uses this
// to read the last row's value of the order field.
QVariant OpeningStockRow::value(QStringView field) const
{
    if (field.compare(u"Aut_ID", Qt::CaseInsensitive) == 0)
        return id;
    if (field.compare(u"StoreID", Qt::CaseInsensitive) == 0)
        return storeId;
    if (field.compare(u"S_Name", Qt::CaseInsensitive) == 0)
        return storeName;
    if (field.compare(u"G_ID", Qt::CaseInsensitive) == 0)
        return goodsId;
    if (field.compare(u"G_Name", Qt::CaseInsensitive) == 0)
        return goodsName;
    if (field.compare(u"G_Unit", Qt::CaseInsensitive) == 0)
        return unit;
    // A null specification stays null here, so paging after it takes the empty-value branch.
    if (field.compare(u"G_UnitRate", Qt::CaseInsensitive) == 0)
        return specification.isNull() ? QVariant() : QVariant(specification);
    if (field.compare(u"Init_Sum", Qt::CaseInsensitive) == 0)
        return orNull(quantity);
    if (field.compare(u"RowVer", Qt::CaseInsensitive) == 0)
        return rowVersion;
    return QVariant();
}

const QStringList &OpeningStockSheet::fields()
{
    // Built once, on the first call, from Fields.
    static const QStringList names = [] {
        QStringList list;
        for (const Field &f : Fields)
            list << QString::fromLatin1(f.name);
        return list;
    }();
    return names;
}

const QStringList &OpeningStockSheet::searchableFields()
{
    // The extra names can be searched but are not among a row's fields.
    static const QStringList names = fields()
        + QStringList{QStringLiteral("G_PinYin"), QStringLiteral("G_BarCode"), QStringLiteral("TypeID"), QStringLiteral("V_ID"),
                      QStringLiteral("S_ID")};
    return names;
}

void OpeningStockSheet::setFilter(const listquery::Predicate &find, const listquery::Predicate &tree)
{
    m_find = find;
    m_tree = tree;
}

void OpeningStockSheet::setOrder(const QString &field, bool descending)
{
    m_descending = descending;
    // Cleared first, so an unknown name leaves the default order in place when DbError is thrown.
    m_orderField.clear();
    m_orderExpression.clear();
    if (field.isEmpty())
        return;
    // Only the sheet's own fields are accepted. The SQL expression always comes from Fields, never
    // from the caller's text, and m_orderField keeps the spelling used in Fields.
    for (const Field &f : Fields) {
        if (field.compare(QLatin1StringView(f.name), Qt::CaseInsensitive) == 0) {
            m_orderField = QString::fromLatin1(f.name);
            m_orderExpression = QString::fromLatin1(f.column);
            return;
        }
    }
    throw DbError(DbErrorKind::Schema, StatementKind::Select, QStringLiteral("列表中没有列 %1").arg(field));
}

QString OpeningStockSheet::from() const
{
    // Rows whose goods item has isStop other than 0 drop out in the join, for rows, totals and
    // kept alike.
    return QStringLiteral(" FROM S_InitStoreGoodsSum S INNER JOIN B_Store BS ON S.StoreID = BS.StoreID "
                          "INNER JOIN B_Goods G ON S.G_ID = G.G_ID AND G.isStop = 0");
}

listquery::Predicate OpeningStockSheet::where(const listquery::Predicate &extra) const
{
    listquery::Predicate clause;
    // Each non-empty part is wrapped in parentheses and joined by AND, with its params appended in
    // the same order. For example, find "a OR b" with extra "c" gives " WHERE (a OR b) AND (c)",
    // so an OR cannot widen the other parts.
    for (const listquery::Predicate *part : {&m_find, &m_tree, &extra}) {
        if (part->isEmpty())
            continue;
        clause.sql += (clause.sql.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) + part->sql + u')';
        clause.params += part->params;
    }
    return clause;
}

std::vector<OpeningStockRow> OpeningStockSheet::rowsAfter(const OpeningStockRow *after, int count) const
{
    // Each page continues after the last row of the one before, so that reading far down the
    // sheet costs no more than reading its top. The order ends on a unique key: by store and
    // goods code, or by the chosen field and then the row's identity. Empty values come first
    // (last when descending) on both engines.
    listquery::Predicate next;
    QString order;
    if (m_orderExpression.isEmpty()) {
        order = QStringLiteral("S.StoreID, S.G_ID");
        // Continues strictly after the last row's (store, goods) pair.
        if (after)
            next = {QStringLiteral("(S.StoreID, S.G_ID) > (?, ?)"), {after->storeId, after->goodsId}};
    } else {
        const QString &e = m_orderExpression;
        const QString direction = m_descending ? QStringLiteral(" DESC") : QString();
        // A leading flag sorts nulls: 0 for null, 1 otherwise. Ascending thus puts empty values
        // first and DESC puts them last, on either engine, and S.Aut_ID breaks ties. For G_Name
        // ascending: "CASE WHEN G.G_Name IS NULL THEN 0 ELSE 1 END, G.G_Name, S.Aut_ID".
        order = QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END%2, %1%2, S.Aut_ID%2").arg(e, direction);
        if (after) {
            const QVariant last = after->value(m_orderField);
            const QString beyond = m_descending ? QStringLiteral("<") : QStringLiteral(">");
            // After an empty value, ascending keeps the remaining empty values with a higher
            // Aut_ID and then every non-empty value. Descending keeps only the empty values with a
            // lower Aut_ID, since they come last.
            if (last.isNull()) {
                next = m_descending ? listquery::Predicate{QStringLiteral("%1 IS NULL AND S.Aut_ID < ?").arg(e), {after->id}}
                                    : listquery::Predicate{QStringLiteral("(%1 IS NULL AND S.Aut_ID > ?) OR %1 IS NOT NULL").arg(e), {after->id}};
            } else {
                // Ascending after 'B' with id 40 gives "G_Name > 'B' OR (G_Name = 'B' AND S.Aut_ID
                // > 40)". Descending also keeps every empty value, since those follow all
                // non-empty ones.
                next = {QStringLiteral("%1 %2 ? OR (%1 = ? AND S.Aut_ID %2 ?)").arg(e, beyond), {last, last, after->id}};
                if (m_descending)
                    next.sql += QStringLiteral(" OR %1 IS NULL").arg(e);
            }
        }
    }
    QStringList columns;
    for (const Field &f : Fields)
        columns << QString::fromLatin1(f.column);
    const listquery::Predicate clause = where(next);
    // The LIMIT value is appended after the clause's params, matching the order of the
    // placeholders in the text.
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT %1%2%3 ORDER BY %4 LIMIT ?").arg(columns.join(u", "), from(), clause.sql, order),
                                QVariantList(clause.params) << count);
    std::vector<OpeningStockRow> rows;
    rows.reserve(size_t(count));
    while (query.next()) {
        OpeningStockRow row;
        row.id = query.value(0).toLongLong();
        row.storeId = query.value(1).toString();
        row.storeName = query.value(2).toString();
        row.goodsId = query.value(3).toString();
        row.goodsName = query.value(4).toString();
        row.unit = query.value(5).toString();
        row.specification = query.value(6).isNull() ? QString() : query.value(6).toString();
        // The optional from fromVariant is kept as is, so the row has no quantity where
        // fromVariant gives none.
        row.quantity = Money::fromVariant(query.value(7));
        row.rowVersion = query.value(8).toLongLong();
        rows.push_back(std::move(row));
    }
    return rows;
}

// The inner query takes the next `count` rows by store and goods code. The window functions attach
// the part's count and sum to each of those rows, and the outer DESC ordering with LIMIT 1 keeps
// the part's last row, whose key starts the next part.
OpeningStockSheet::TotalsPart OpeningStockSheet::totalsAfter(const std::optional<Key> &after, int count) const
{
    listquery::Predicate next;
    if (after)
        next = {QStringLiteral("(S.StoreID, S.G_ID) > (?, ?)"), {after->storeId, after->goodsId}};
    const listquery::Predicate clause = where(next);
    // The part's last row carries the part's count and total.
    QSqlQuery query = m_db.exec(QStringLiteral("SELECT StoreID, G_ID, COUNT(*) OVER (), SUM(Init_Sum) OVER () FROM "
                                               "(SELECT S.StoreID, S.G_ID, S.Init_Sum%1%2 ORDER BY S.StoreID, S.G_ID LIMIT ?) P "
                                               "ORDER BY StoreID DESC, G_ID DESC LIMIT 1")
                                    .arg(from(), clause.sql),
                                QVariantList(clause.params) << count);
    TotalsPart part;
    // No row means an empty part: zero totals and no key.
    if (!query.next())
        return part;
    part.totals = {query.value(2).toLongLong(), Money::fromVariant(query.value(3)).value_or(Money())};
    // A part shorter than count is the last one. A full part always returns its key, even when
    // nothing follows; the next call then gives an empty part. For example, 2500 rows with count
    // 1000 give parts of 1000, 1000 and 500, and the third one ends.
    if (part.totals.rows >= count)
        part.last = Key{query.value(0).toString(), query.value(1).toString()};
    return part;
}

QList<qint64> OpeningStockSheet::kept(const QList<qint64> &ids) const
{
    QList<qint64> kept;
    // Ids are tested IdsPerStatement at a time: 1200 ids take statements of 500, 500 and 200.
    for (qsizetype start = 0; start < ids.size(); start += IdsPerStatement) {
        const QList<qint64> chunk = ids.mid(start, IdsPerStatement);
        QStringList markers;
        QVariantList values;
        for (qint64 id : chunk) {
            markers << QStringLiteral("?");
            values << id;
        }
        // The ids go through where() as the extra part. An id is kept only if its row still
        // exists, passes the find bar and the tree, and its goods item is not stopped; any other
        // id is left out of the result.
        const listquery::Predicate clause = where({QStringLiteral("S.Aut_ID IN (%1)").arg(markers.join(u", ")), values});
        QSqlQuery query = m_db.exec(QStringLiteral("SELECT S.Aut_ID%1%2").arg(from(), clause.sql), clause.params);
        while (query.next())
            kept << query.value(0).toLongLong();
    }
    return kept;
}

} // namespace pk
