/*
 * Reads and writes the shared grid layouts in Dit_Grid. apply overlays the stored rows on a grid's
 * columns, and save writes widths and places back in one transaction. findColumns and
 * foreignValues read the rows that the find bar and the value lists use.
 */
#include "columnlayout.h"

#include "database.h"
#include "transaction.h"

#include <QSqlQuery>

namespace pk::columnlayout {

QList<AppliedColumn> apply(Database &db, const QString &listName, const QList<GridColumn> &columns, const QString &ditFormat,
                           const QSet<QString> &maskedFields)
{
    QList<AppliedColumn> applied;
    for (const GridColumn &c : columns) {
        AppliedColumn a{c, -1};
        a.column.visible = false;
        applied << a;
    }
    QSqlQuery rows = db.exec(QStringLiteral("SELECT FileName, UserTitle, FileTitle, MoneyBit, GridWidth1, isShow1, GridOrder, isMoney, isSum, isCount "
                                            "FROM Dit_Grid WHERE TableName = ? AND isShow1 = 1 ORDER BY ShowOrder"),
                             {listName});
    while (rows.next()) {
        const QString field = rows.value(0).toString();
        // Field names match case-insensitively. Every column whose field matches takes the row, so
        // a field listed twice in the grid gets the same layout twice.
        for (AppliedColumn &a : applied) {
            if (a.column.field.compare(field, Qt::CaseInsensitive) != 0)
                continue;
            const QString user = rows.value(1).toString();
            const QString title = rows.value(2).toString();
            // A user caption wins over the default title; if both are empty, the column keeps its
            // own caption.
            if (!user.isEmpty())
                a.column.caption = user;
            else if (!title.isEmpty())
                a.column.caption = title;
            // isMoney is checked further down, so a row with both flags ends up with the fixed
            // money format rather than ditFormat.
            if (rows.value(3).toInt() != 0)
                a.column.displayFormat = ditFormat;
            // A stored width of 5 or less, such as 0 from an unset row, is ignored and the column
            // keeps its own width.
            if (rows.value(4).toInt() > 5)
                a.column.width = rows.value(4).toInt();
            // The query reads only isShow1 = 1 rows, so a matched column always ends up visible; a
            // GridOrder of 0 leaves its position at -1.
            a.column.visible = rows.value(5).toInt() != 0;
            if (rows.value(6).toInt() != 0)
                a.position = rows.value(6).toInt();
            if (rows.value(7).toInt() != 0)
                a.column.displayFormat = QStringLiteral("￥#.00");
            if (rows.value(8).toInt() != 0)
                a.column.footer = FooterKind::Sum;
            else if (rows.value(9).toInt() != 0)
                a.column.footer = FooterKind::Count;
        }
    }
    // Masking runs after the whole layout, so no row's format or footer flags can undo it.
    for (AppliedColumn &a : applied) {
        for (const QString &masked : maskedFields) {
            if (a.column.field.compare(masked, Qt::CaseInsensitive) == 0) {
                a.column.displayFormat = Mask;
                a.column.footer = FooterKind::None; // a total would tell what the mask hides
            }
        }
    }
    return applied;
}

void save(Database &db, const QString &listName, const QList<std::pair<QString, int>> &fieldsAndWidthsInDisplayOrder)
{
    Transaction transaction(db);
    // The statement is prepared once and run for each field. A field with no layout row updates
    // nothing.
    QSqlQuery update = db.prepare(
        QStringLiteral("UPDATE Dit_Grid SET GridWidth1 = ?, ShowOrder = ?, GridOrder = ? WHERE TableName = ? AND FileName = ?"));
    for (int position = 0; position < fieldsAndWidthsInDisplayOrder.size(); ++position) {
        const auto &[field, width] = fieldsAndWidthsInDisplayOrder.at(position);
        // Places count from 1: a GridOrder of 0 means "no place of its own".
        db.run(update, {width, position + 1, position + 1, listName, field});
    }
    transaction.commit();
}

QList<FindColumn> findColumns(Database &db, const QString &listName)
{
    QList<FindColumn> columns;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT COALESCE(prefix, '') || FileName, FileTitle, ForeignTableName, DataType FROM Dit_Grid "
                                            "WHERE TableName = ? AND QueryList1 = 1 AND ShowOrder1 > 0 AND DataType <> 5 "
                                            "ORDER BY ShowOrder1"),
                             {listName});
    while (rows.next())
        columns << FindColumn{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toInt()};
    return columns;
}

QList<std::pair<QString, QString>> foreignValues(Database &db, const QString &foreignTable)
{
    QStringList shown;
    QSqlQuery names = db.exec(QStringLiteral("SELECT FileName FROM Dit_Grid WHERE ForeignShow = 1 AND TableName = ? ORDER BY ShowOrder"),
                              {foreignTable});
    // Only the first two ForeignShow fields in ShowOrder are kept: the first becomes the code, the
    // second the caption.
    while (names.next() && shown.size() < 2)
        shown << names.value(0).toString();
    QList<std::pair<QString, QString>> values;
    if (shown.size() < 2)
        return values;
    // The table and column names come from Dit_Grid rows, so each one is quoted before it goes
    // into the statement.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT %1, %2 FROM %3").arg(db.quote(shown.at(0)), db.quote(shown.at(1)), db.quote(foreignTable)));
    while (rows.next())
        values.emplace_back(rows.value(0).toString(), rows.value(1).toString());
    return values;
}

} // namespace pk::columnlayout
