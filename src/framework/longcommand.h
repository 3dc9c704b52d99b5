#pragma once

#include <QString>

#include <atomic>
#include <functional>

class TFBaseCom;

namespace pk {
class Database;
}

// Runs a command's long work (writing thousands of rows, an export) on a thread of its
// own while the form shows its progress and stays responsive. Work that writes to the
// database gets a connection of its own, so that its transaction is never joined by what
// the window does meanwhile and no question waits while it is open. The form cannot be
// closed until the work has ended; the waiting window belongs to no stack frame.
class LongCommand
{
public:
    struct Progress
    {
        std::atomic<qint64> done = 0;
        std::atomic<bool> cancelled = false;
    };

    // `total` steps shown as a bar (0: a busy indicator without a cancel button). Returns
    // false when the user cancelled; an exception of the work comes back on the caller's thread.
    static bool run(TFBaseCom *form, const QString &label, qint64 total, const std::function<void(Progress &)> &work);
    // The same, with a connection of the work's own to the form's database.
    static bool runOnDatabase(TFBaseCom *form, const QString &label, qint64 total,
                              const std::function<void(pk::Database &, Progress &)> &work);
};
