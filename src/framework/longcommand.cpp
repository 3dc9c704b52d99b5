/*
 * Runs a piece of work on a pool thread through QtConcurrent while the calling thread spins a
 * local event loop, so the form keeps painting and the progress window can update. A timer copies
 * Progress::done into the bar every 100 ms, and the cancel button only sets Progress::cancelled,
 * which the work itself must poll. An exception of the work is caught on its thread and rethrown
 * here once the window is gone.
 */
#include "longcommand.h"

#include "tfbasecom.h"

#include "core/database.h"
#include "host/hostservices.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent>

#include <exception>

bool LongCommand::run(TFBaseCom *form, const QString &label, qint64 total, const std::function<void(Progress &)> &work)
{
    Progress progress;
    std::exception_ptr failure;
    // Held until run returns, so the form refuses to close while the work runs.
    const TFBaseCom::BusyScope busy(form);

    // Owned by the form, never by this stack frame: whatever happens to it while the loop
    // below runs, it is deleted through the guard.
    QPointer<QProgressDialog> window = new QProgressDialog(label, total > 0 ? QStringLiteral("取消") : QString(), 0, int(std::min<qint64>(total, INT_MAX)), form);
    window->setObjectName(QStringLiteral("TFOutRepFile"));
    window->setWindowModality(Qt::WindowModal);
    window->setMinimumDuration(300);
    window->setAutoClose(false);
    window->setAutoReset(false);
    // With no total there is no cancel button, so cancelled stays false and run returns true
    // unless the work throws.
    if (total <= 0)
        window->setCancelButton(nullptr);
    QObject::connect(window, &QProgressDialog::canceled, window, [&progress] { progress.cancelled = true; });

    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        if (window && total > 0)
            window->setValue(int(std::min<qint64>(progress.done, INT_MAX)));
    });
    ticker.start(100);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The lambda's references to locals stay valid because run does not return before the future
    // has finished.
    watcher.setFuture(QtConcurrent::run([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    // When the work has already ended, the loop is skipped rather than waiting for a finished
    // signal.
    if (!watcher.isFinished())
        loop.exec();
    ticker.stop();
    QApplication::restoreOverrideCursor();
    // If the form deleted the window meanwhile, the guard is null and this delete does nothing.
    delete window.data();

    if (failure)
        std::rethrow_exception(failure);
    return !progress.cancelled;
}

bool LongCommand::runOnDatabase(TFBaseCom *form, const QString &label, qint64 total,
                                const std::function<void(pk::Database &, Progress &)> &work)
{
    // The URL is read on the calling thread; the work opens its own connection on the pool thread,
    // and it closes when `own` leaves the work.
    const pk::DatabaseUrl url = pk::host().DBCon().url();
    return run(form, label, total, [&](Progress &progress) {
        const std::unique_ptr<pk::Database> own = pk::Database::open(url);
        work(*own, progress);
    });
}
