#pragma once

#include <QString>

namespace pk {

class Database;
class Dataset;

// Saving and deleting stores together with their stock rows, each in one transaction.
class StoreBook
{
public:
    explicit StoreBook(Database &db) : m_db(db) {}

    // Writes the cached stores; every new one gets a zero stock row per goods item and its
    // code is marked used. Throws DbError (and writes nothing) when the database refuses.
    void save(Dataset &stores);
    // Why the store may not go (stock left, a till selling from it); empty when it may.
    QString refusalToRemove(const QString &storeId) const;
    // Removes the store with its stock rows after the same checks, in one transaction.
    // Empty on success; otherwise the reason, and nothing is changed. Throws DbError.
    QString remove(const QString &storeId);

private:
    Database &m_db;
};

} // namespace pk
