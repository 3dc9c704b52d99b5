#pragma once

#include "core/listquery.h"
#include "core/money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pk {

class Database;

// One row of the opening-stock sheet: a store's opening quantity of a goods item.
struct OpeningStockRow
{
    qint64 id = 0; // S_InitStoreGoodsSum.Aut_ID
    qint64 rowVersion = 0;
    QString storeId;
    QString storeName;
    QString goodsId;
    QString goodsName;
    QString unit;
    QString specification;
    std::optional<Money> quantity;

    // A field of the sheet by name (see OpeningStockSheet::fields), as the database gave it.
    QVariant value(QStringView field) const;
};

// The rows of the opening-stock sheet: S_InitStoreGoodsSum with its store and goods item,
// stopped goods left out. A chain holds millions of them, so they are read a page at a
// time, each page starting after the last row of the one before (in the chosen order),
// and the number of rows and their total come from the database.
class OpeningStockSheet
{
public:
    explicit OpeningStockSheet(Database &db) : m_db(db) {}

    // The sheet's fields, in the order of the rows' columns.
    static const QStringList &fields();
    // The fields the find bar may search: the sheet's and some of its goods item's.
    static const QStringList &searchableFields();

    // The find bar's and the filter tree's conditions, on columns with the aliases S (the
    // opening stock), BS (the store) and G (the goods item).
    void setFilter(const listquery::Predicate &find, const listquery::Predicate &tree);
    // Rows in the order of one of the fields (ascending, or descending), empty values first;
    // an empty field orders by store and goods code. Throws DbError (Schema) for another name.
    void setOrder(const QString &field, bool descending);
    const QString &orderField() const { return m_orderField; }
    bool descending() const { return m_descending; }
    // True when the find bar or the tree narrows the rows.
    bool narrowed() const { return !m_find.isEmpty() || !m_tree.isEmpty(); }

    // At most `count` rows following `after` in the order (from the first row without one).
    std::vector<OpeningStockRow> rowsAfter(const OpeningStockRow *after, int count) const;

    struct Totals
    {
        qint64 rows = 0;
        Money quantity;
    };
    // The totals of a sheet of millions of rows take a while: they are counted a part at a
    // time, each part the next `count` rows (by store and goods code) after the part before.
    struct Key
    {
        QString storeId;
        QString goodsId;
    };
    struct TotalsPart
    {
        Totals totals;
        std::optional<Key> last; // nothing: the part was the last one
    };
    TotalsPart totalsAfter(const std::optional<Key> &after, int count) const;
    // Those of the given rows that the conditions keep.
    QList<qint64> kept(const QList<qint64> &ids) const;

private:
    QString from() const;
    listquery::Predicate where(const listquery::Predicate &extra) const;

    Database &m_db;
    listquery::Predicate m_find;
    listquery::Predicate m_tree;
    QString m_orderField;
    QString m_orderExpression; // the field with its table's alias
    bool m_descending = false;
};

} // namespace pk
