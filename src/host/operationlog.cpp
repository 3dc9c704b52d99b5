/*
 * Writes and reads Dit_Log rows through the shared Database. write inserts one row per call,
 * entries filters by date range and reader, and actionName turns a stored action code into a word.
 */
#include "operationlog.h"

#include "users.h"

#include "core/database.h"

#include <QSqlQuery>

namespace pk {

void OperationLog::write(const QDateTime &time, const QString &userName, const QString &formClass, int action)
{
    m_db.execute(QStringLiteral("INSERT INTO Dit_Log (LogTime, UserName, FormClass, Action) VALUES (?, ?, ?, ?)"),
                 {time, userName, formClass, action});
}

QList<OperationLog::Entry> OperationLog::entries(const QDate &from, const QDate &to, const UserRecord &reader) const
{
    QString sql = QStringLiteral("SELECT LogTime, UserName, FormClass, Action FROM Dit_Log WHERE LogTime >= ? AND LogTime < ?");
    // The upper bound is midnight after `to`, so the half-open range covers the whole last day.
    QVariantList params{QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))};
    if (!reader.isAdmin) {
        sql += QStringLiteral(" AND UserName = ?");
        params << reader.name;
    }
    // Aut_ID breaks ties between entries logged at the same time.
    sql += QStringLiteral(" ORDER BY LogTime DESC, Aut_ID DESC");
    QList<Entry> result;
    QSqlQuery rows = m_db.exec(sql, params);
    while (rows.next())
        result.append({rows.value(0).toDateTime(), rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toInt()});
    return result;
}

QString OperationLog::actionName(int action)
{
    static const char *const names[] = {"打开", "新增", "修改", "保存", "删除", "取消", "打印"};
    // Only codes 0..6 have a word; for example, 4 gives "删除".
    return action >= 0 && action < int(std::size(names)) ? QString::fromUtf8(names[action]) : QString();
}

} // namespace pk
