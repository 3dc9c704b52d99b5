#pragma once

#include <functional>

namespace pk {

class Database;

// Scoped transaction. The outermost guard begins and ends the transaction; a guard
// created while one is open joins it, so a command that calls another command still
// writes everything in one transaction. A guard that goes out of scope without
// commit() rolls back: the outermost at once, an inner one by making the outer commit fail.
// A connection lost meanwhile rolls everything back on the server; the guard then leaves the
// client's transaction state clean and opens the connection again as it ends.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();

    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Ends this guard's part. At the outermost level the transaction is committed and the
    // onCommit actions run; throws DbError when the commit fails or an inner part failed.
    void commit();

    // Runs after the outermost transaction has committed; dropped when it rolls back.
    // Caches use this to accept written changes only once they are really stored.
    void onCommit(std::function<void()> action);
    // Runs after the outermost transaction has rolled back; dropped when it commits.
    // Caches use this to forget what they took from rows that are not stored after all.
    void onRollback(std::function<void()> action);

    bool isOutermost() const { return m_outermost; }

private:
    // Ends the outermost transaction without its changes; throws no DbError, since guards
    // call it from their destructor.
    void rollBack();
    void endOnServer();

    Database &m_db;
    bool m_outermost;
    bool m_finished = false;
    int m_connectionNumber = 0; // of the connection the transaction runs on
};

} // namespace pk
