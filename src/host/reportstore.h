#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace pk {

class Database;

// The report templates of the forms (table B_Report), as the template dialogs keep them.
class ReportStore
{
public:
    struct Entry
    {
        int id = 0;
        QString name;
        bool isDefault = false;
        QByteArray data;
    };

    explicit ReportStore(Database &db) : m_db(db) {}

    QList<Entry> templates(const QString &formClass) const;
    // Inserts (id 0) or updates a template; the id it has afterwards.
    int save(const QString &formClass, const Entry &entry);
    void remove(int id);
    // Makes one template the form's default and no other.
    void setDefault(const QString &formClass, int id);

private:
    Database &m_db;
};

} // namespace pk
