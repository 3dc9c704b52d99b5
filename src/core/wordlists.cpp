/*
 * Reads and extends the drop-down word lists. Each list query returns its first column as strings,
 * and each add checks for the word before inserting it, returning false for a word already there.
 */
#include "wordlists.h"

#include "database.h"

#include <QSqlQuery>

namespace pk::wordlists {

namespace {

QStringList firstColumn(Database &db, const QString &sql, const QVariantList &params = {})
{
    QStringList words;
    QSqlQuery rows = db.exec(sql, params);
    while (rows.next())
        words << rows.value(0).toString();
    return words;
}

} // namespace

QStringList units(Database &db, const QString &unitClass)
{
    return firstColumn(db, QStringLiteral("SELECT U_Name FROM B_Unit WHERE Class = ?"), {unitClass});
}

bool addUnit(Database &db, const QString &unitClass, const QString &name)
{
    // The check looks within the class only, so the same word may stand in several classes.
    if (db.exists(QStringLiteral("SELECT U_Name FROM B_Unit WHERE Class = ? AND U_Name = ?"), {unitClass, name}))
        return false;
    db.execute(QStringLiteral("INSERT INTO B_Unit (Class, U_Name) VALUES (?, ?)"), {unitClass, name});
    return true;
}

QStringList departments(Database &db)
{
    return firstColumn(db, QStringLiteral("SELECT DepName FROM B_Department"));
}

bool addDepartment(Database &db, const QString &name)
{
    if (db.exists(QStringLiteral("SELECT DepName FROM B_Department WHERE DepName = ?"), {name}))
        return false;
    // DepID gets the name as well, so a department's code equals its name.
    db.execute(QStringLiteral("INSERT INTO B_Department (DepID, DepName) VALUES (?, ?)"), {name, name});
    return true;
}

} // namespace pk::wordlists
