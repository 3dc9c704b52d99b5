#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

namespace pk {

class Database;

// Why an end of day did not run, in the user's words (what follows "日结出错!--"): a
// payment way without an account, a till that is not set up, another end of day running.
class PosEndDayRefused : public std::runtime_error
{
public:
    explicit PosEndDayRefused(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The end of day. It closes every receipt the tills wrote that no run has closed yet: per
// day, store and payment way it makes a voucher (or adds to the voucher an earlier run made)
// with the goods lines summed, adds the takings to the account of each payment way, uses up
// shelf-life stock batches first in, first out, and marks the receipts closed.
//
// Everything happens in one transaction, and each step is one statement for all groups.
// The run first claims the open receipts by writing its number into them; two PCs running
// at once therefore never post a receipt twice: the second waits for the first and posts
// what is left, or, when the first runs longer than a lock wait lasts, is refused.
class PosEndDay
{
public:
    struct Options
    {
        int amountDecimals = 2;  // places of the line amounts (the host's setting)
        QDateTime runTime;       // recorded with the run
        QString operatorName;
    };
    struct Result
    {
        int receipts = 0; // 0: there was nothing to close, and nothing was written
        int newVouchers = 0;
        bool cancelled = false; // the progress function asked to stop: nothing was written
    };

    // The steps a run reports to its progress function, each when it is done; the function
    // answers false to stop the run, which then leaves nothing behind.
    static constexpr int StepCount = 6;

    explicit PosEndDay(Database &db) : m_db(db) {}

    // Throws PosEndDayRefused, or DbError when the database fails; either way nothing of
    // the run remains.
    Result run(const Options &options, const std::function<bool(int stepsDone)> &progress = {});

    // What the user is told, in the window and on the command line alike.
    static const QString AnotherRunGoingOn;
    static const QString Failed;         // "日结出错!--", followed by why
    static const QString NothingToClose; // "没有需要日结的数据！"
    static const QString Finished;       // "日结完成"

private:
    int claimOpenReceipts(const Options &options, int &run);
    void refuseUnknownTills(int run) const;
    void refuseWaysWithoutAccount(int run) const;
    int writeVouchers(int run) const;
    void addTakingsToAccounts(int run) const;
    void writeGoodsLines(int run, int decimals) const;
    void useShelfLifeBatches(int run) const;

    Database &m_db;
};

} // namespace pk
