#pragma once

#include <QStringList>

namespace pk {

class Database;

// The word lists the forms offer in their drop-downs: the B_Unit entries of a class
// ("单位", "职务", "文化程度", "技术等级" ...) and the department names. A word typed that
// is not listed yet is added, so that it is offered next time.
namespace wordlists {

QStringList units(Database &db, const QString &unitClass);
// True when the word was new and has been added (with a class and a name only).
bool addUnit(Database &db, const QString &unitClass, const QString &name);

QStringList departments(Database &db);
// A new department's code is its name.
bool addDepartment(Database &db, const QString &name);

} // namespace wordlists
} // namespace pk
