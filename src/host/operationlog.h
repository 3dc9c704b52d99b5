#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace pk {

class Database;
struct UserRecord;

// The operation log (Dit_Log): what each user did in which form and when.
class OperationLog
{
public:
    struct Entry
    {
        QDateTime time;
        QString userName;
        QString formClass;
        int action = 0;
    };

    explicit OperationLog(Database &db) : m_db(db) {}

    void write(const QDateTime &time, const QString &userName, const QString &formClass, int action);
    // The entries of the days from..to (both included), newest first. An administrator reads
    // every user's entries, anyone else only their own: the statement itself is narrowed, so
    // no other user's row ever reaches the screen.
    QList<Entry> entries(const QDate &from, const QDate &to, const UserRecord &reader) const;

    // The word the log shows for an action code of WriteLog ("打开", "新增", ...), or empty.
    static QString actionName(int action);

private:
    Database &m_db;
};

} // namespace pk
