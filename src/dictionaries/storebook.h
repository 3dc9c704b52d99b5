#pragma once

#include <QString>

namespace pk {

class Dataset;
class HostServices;

// Saving and deleting stores together with their stock rows, each in one transaction.
class StoreBook
{
public:
    explicit StoreBook(HostServices &host) : m_host(host) {}

    // Writes the cached stores; every new one gets a zero stock row per goods item and its
    // code is marked used. Throws DbError (and writes nothing) when the database refuses.
    void save(Dataset &stores);
    // Removes a store's stock rows before the store itself goes, in the caller's transaction.
    // Empty on success; otherwise the reason the store may not go (stock left, a till
    // selling from it), and nothing is changed. Throws DbError.
    QString removeStockRows(const QString &storeId);

private:
    HostServices &m_host;
};

} // namespace pk
