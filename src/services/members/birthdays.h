#pragma once

#include <QDateTime>
#include <QList>

namespace pk {

class Database;
class Dataset;

// Members' coming birthdays.
namespace birthdays {

// The birthday in that year, at its time of day; a 29 February birthday falls on
// 28 February in a year without one.
QDateTime inYear(const QDateTime &birthday, int year);

// True when this year's or next year's birthday lies between `now` and `days` days later
// (both ends included): a birthday earlier today has passed.
bool isDue(const QDateTime &birthday, const QDateTime &now, int days);

// The Aut_ID of every member whose birthday is due so, in the order of their birthdays.
// Throws DbError.
QList<int> dueMembers(Database &db, const QDateTime &now, int days);

// Opens into `rows` the members whose birthday is due so, in the order of their birthdays:
// every column of P_VIP and the name of the member's category as VTName. Throws DbError.
void openDue(Dataset &rows, const QDateTime &now, int days);

} // namespace birthdays

} // namespace pk
