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
    // Deletes the current store and its stock rows. Empty on success; otherwise the reason
    // it may not go (stock left, a till selling from it) and nothing is changed. Throws DbError.
    QString remove(Dataset &stores);

private:
    HostServices &m_host;
};

} // namespace pk
