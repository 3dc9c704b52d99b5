#pragma once

#include <QString>
#include <QStringList>

namespace pk {

class Database;

// The rules of trading partners that ask the database.
class PartnerBook
{
public:
    // The partner table and the amounts that must be zero before a partner goes.
    PartnerBook(Database &db, const QString &table, const QStringList &openAmountColumns)
        : m_db(db)
        , m_table(table)
        , m_openAmounts(openAmountColumns)
    {
    }

    // The row still has returns, settled or outstanding amounts.
    bool hasOpenAmounts(int autId) const;

private:
    Database &m_db;
    QString m_table;
    QStringList m_openAmounts;
};

} // namespace pk
