#pragma once

#include <QString>
#include <QVariant>

namespace pk {

class Database;

// The statements of the master-data lists: a base SELECT narrowed by the find bar's
// condition and the filter tree's. Column names come from the layout dictionary, so they
// are checked and quoted; what the user typed is always a bound value.
namespace listquery {

// A piece of WHERE clause and the values bound to its "?" markers.
struct Predicate
{
    QString sql;
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The find bar's value kinds (Dit_Grid.DataType).
enum DataType { Boolean = -1, None = 0, Text = 1, Number = 2, Date = 3, ValueList = 4, Hidden = 5 };

// "等于" → "=", "包含" → "LIKE" ...; an empty or unknown word gives "=".
QString operatorToken(const QString &word);
// The operator words the find bar offers for a kind of value, the first one preselected.
QStringList operatorWords(int dataType);

// `column` is a name as the layout gives it, optionally with its table alias ("C.C_Name");
// it must be one of `knownColumns` (the list's result columns). Throws DbError (Schema)
// otherwise. Text operators match without regard to case and take the typed text literally.
Predicate findPredicate(const Database &db, const QString &column, const QStringList &knownColumns, int dataType,
                        const QString &token, const QVariant &value);

// The filter tree's condition: the column's code begins with `code`. The "全部" node
// (`everything`) keeps every row whose column is not empty.
Predicate treePredicate(const Database &db, const QString &column, const QString &code, bool everything);

// Base statement, then " where " + find, then " and " + tree (or " where " + tree alone),
// then the ORDER BY clause when one is given.
Predicate listStatement(const QString &base, const Predicate &find, const Predicate &tree, const QString &orderBy = {});

// "C.C_Name" → quoted alias and column; throws DbError (Schema) for anything else.
QString columnReference(const Database &db, const QString &column);

} // namespace listquery
} // namespace pk
