/*
 * Keeps report templates per form class in B_Report. templates lists them in id order, save
 * inserts or updates one, and setDefault moves the default flag among a form's rows.
 */
#include "reportstore.h"

#include "core/database.h"
#include "core/transaction.h"

#include <QSqlQuery>

namespace pk {

QList<ReportStore::Entry> ReportStore::templates(const QString &formClass) const
{
    QList<Entry> entries;
    QSqlQuery rows = m_db.exec(QStringLiteral("SELECT Aut_ID, ReportName, isDefalut, ReportData FROM B_Report WHERE fm_Name = ? ORDER BY Aut_ID"),
                               {formClass});
    while (rows.next())
        entries << Entry{rows.value(0).toInt(), rows.value(1).toString(), rows.value(2).toInt() != 0, rows.value(3).toByteArray()};
    return entries;
}

int ReportStore::save(const QString &formClass, const Entry &entry)
{
    // An update changes only the name and data; the default flag stays as it was.
    if (entry.id != 0) {
        m_db.execute(QStringLiteral("UPDATE B_Report SET ReportName = ?, ReportData = ? WHERE Aut_ID = ?"), {entry.name, entry.data, entry.id});
        return entry.id;
    }
    Transaction transaction(m_db);
    // The existence check and the insert share one transaction. The first template of a form is
    // always stored as default, whatever entry.isDefault says.
    const bool first = !m_db.exists(QStringLiteral("SELECT 1 FROM B_Report WHERE fm_Name = ?"), {formClass});
    const int id = m_db.scalar(QStringLiteral("INSERT INTO B_Report (fm_Name, ReportName, isDefalut, ReportData) VALUES (?, ?, ?, ?) RETURNING Aut_ID"),
                               {formClass, entry.name, first || entry.isDefault, entry.data})
                       .toInt();
    transaction.commit();
    return id;
}

void ReportStore::remove(int id)
{
    m_db.execute(QStringLiteral("DELETE FROM B_Report WHERE Aut_ID = ?"), {id});
}

void ReportStore::setDefault(const QString &formClass, int id)
{
    Transaction transaction(m_db);
    // One statement sets the flag on id and clears it on every other row of the form, so an id
    // that is not the form's leaves all of them cleared.
    m_db.execute(QStringLiteral("UPDATE B_Report SET isDefalut = CASE WHEN Aut_ID = ? THEN 1 ELSE 0 END WHERE fm_Name = ?"), {id, formClass});
    transaction.commit();
}

} // namespace pk
