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
    QSqlQuery rows = db.exec(QStringLiteral("SELECT FileName, UserTitle, FileTitle, MoneyBit, GridWidth1, isShow1, GridOrder, isMoney "
                                            "FROM Dit_Grid WHERE TableName = ? AND isShow1 = 1 ORDER BY ShowOrder"),
                             {listName});
    while (rows.next()) {
        const QString field = rows.value(0).toString();
        for (AppliedColumn &a : applied) {
            if (a.column.field.compare(field, Qt::CaseInsensitive) != 0)
                continue;
            const QString user = rows.value(1).toString();
            const QString title = rows.value(2).toString();
            if (!user.isEmpty())
                a.column.caption = user;
            else if (!title.isEmpty())
                a.column.caption = title;
            if (rows.value(3).toInt() != 0)
                a.column.displayFormat = ditFormat;
            if (rows.value(4).toInt() > 5)
                a.column.width = rows.value(4).toInt();
            a.column.visible = rows.value(5).toInt() != 0;
            if (rows.value(6).toInt() != 0)
                a.position = rows.value(6).toInt();
            if (rows.value(7).toInt() != 0)
                a.column.displayFormat = QStringLiteral("￥#.00");
        }
    }
    for (AppliedColumn &a : applied) {
        for (const QString &masked : maskedFields) {
            if (a.column.field.compare(masked, Qt::CaseInsensitive) == 0)
                a.column.displayFormat = Mask;
        }
    }
    return applied;
}

void save(Database &db, const QString &listName, const QList<std::pair<QString, int>> &fieldsAndWidthsInDisplayOrder)
{
    Transaction transaction(db);
    QSqlQuery update = db.prepare(
        QStringLiteral("UPDATE Dit_Grid SET GridWidth1 = ?, ShowOrder = ?, GridOrder = ? WHERE TableName = ? AND FileName = ?"));
    for (int position = 0; position < fieldsAndWidthsInDisplayOrder.size(); ++position) {
        const auto &[field, width] = fieldsAndWidthsInDisplayOrder.at(position);
        db.run(update, {width, position, position, listName, field});
    }
    transaction.commit();
}

} // namespace pk::columnlayout
