/*
 * Tests the fixed-asset depreciation and register services against a scratch database of their
 * own. The helpers write asset rows straight into F_Capital, optionally with an earlier workload
 * row in F_CapitalDepreciation, and read columns back as Money. Each depreciation test runs
 * MP_JTCapital for a day and checks the month's charge rows, the net value left in C_PareWorth,
 * the months counted and the flags set. The cases cover the arithmetic of each rule, the estimate
 * helper, a whole life month by month, which assets are picked, repeated and concurrent runs in
 * one month, and disposal.
 */
#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/transaction.h"
#include "services/assets/assetdepreciation.h"
#include "services/assets/assetregister.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pk;

namespace {

// Dereferences the parsed optional unchecked, so every literal given must be a valid amount.
Money money(const char *text)
{
    return *Money::parse(QLatin1StringView(text));
}

Money moneyOf(const QVariant &value)
{
    // A value that is not money, such as the invalid QVariant for a missing row, becomes -1 units,
    // so it never equals an expected amount, zero included.
    return Money::fromVariant(value).value_or(Money::fromUnits(-1));
}

// The defaults describe an asset booked mid-December 2023, worth 10000 with residual 400 over 36
// months under method Z01, way 0; addAsset maps each field to one F_Capital column.
struct Asset
{
    const char *code;
    // A null method is stored as a NULL ZJ_ID.
    const char *method = "Z01";
    int way = 0;
    const char *worth = "10000";
    // Stored as C_PareWorth, the net value the charges reduce.
    const char *net = "10000";
    const char *residual = "400";
    int lifeMonths = 36;
    // An invalid date is stored as a NULL C_IDate.
    QDate booked = QDate(2023, 12, 15);
    const char *workload = "0";
    const char *totalWorkload = "0";
    int stopped = 0;
    // Stored as C_JTMonthNum, the months already charged.
    int monthsTaken = 0;
    const char *workloadTaken = nullptr; // charged in an earlier month
};

// The card id is "K" plus the code and the name "资产" plus the code; C_OldWorth, the accumulated
// charge, always starts at 0.
void addAsset(Database &db, const Asset &a)
{
    const QString code = QString::fromLatin1(a.code);
    db.execute(QStringLiteral("INSERT INTO F_Capital (C_CardID, C_ID, C_Name, ZJ_ID, ZJWay, C_Worth, C_OldWorth, C_PareWorth, C_LeaveWorth, "
                              "C_UserMonth, C_JTMonthNum, C_IDate, C_WorkNum, C_WorkTotal, is_Stop) "
                              "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {QString(QStringLiteral("K") + code), code, QString(QStringLiteral("资产") + code), a.method ? QVariant(QString::fromLatin1(a.method)) : QVariant(),
                a.way, QVariant::fromValue(money(a.worth)), QVariant::fromValue(money(a.net)), QVariant::fromValue(money(a.residual)),
                a.lifeMonths, a.monthsTaken, a.booked.isValid() ? QVariant(a.booked) : QVariant(), QVariant::fromValue(money(a.workload)),
                QVariant::fromValue(money(a.totalWorkload)), a.stopped});
    // The earlier row is in period 202301 with Amount 0, so it adds workload history without
    // adding to the money charged.
    if (a.workloadTaken)
        db.execute(QStringLiteral("INSERT INTO F_CapitalDepreciation (Period, C_ID, Amount, WorkNum) VALUES (202301, ?, 0, ?)"),
                   {code, QVariant::fromValue(money(a.workloadTaken))});
}

// The column name is pasted into the SQL text, so only literal column names from these tests go
// here.
Money column(Database &db, const char *name, const char *code)
{
    return moneyOf(db.scalar(QStringLiteral("SELECT %1 FROM F_Capital WHERE C_ID = ?").arg(QLatin1StringView(name)), {QString::fromLatin1(code)}));
}

int monthsTaken(Database &db, const char *code)
{
    return db.scalar(QStringLiteral("SELECT C_JTMonthNum FROM F_Capital WHERE C_ID = ?"), {QString::fromLatin1(code)}).toInt();
}

// Sorted by code so the result can be compared with a fixed list.
QStringList chargedAssets(Database &db, int period)
{
    QStringList codes;
    QSqlQuery rows = db.exec(QStringLiteral("SELECT C_ID FROM F_CapitalDepreciation WHERE Period = ? ORDER BY C_ID"), {period});
    while (rows.next())
        codes << rows.value(0).toString();
    return codes;
}

} // namespace

// One asset per rule, charged in May 2024; "" for no charge.
TEST(AssetDepreciation, MonthlyChargeRules)
{
    // Worked R01: (10000 - 400) / 36 = 266.666..., charged as 266.67; R06 with way 1: (6000 - 400)
    // / (36 - 12) = 233.33.
    const auto months = [](const char *code, int way, const char *worth, const char *net, const char *residual, int life, int taken) {
        Asset a{code, "Z01", way, worth, net, residual, life};
        a.monthsTaken = taken;
        return a;
    };
    // Worked R11: (50000 - 2000) × 1234.5 / 100000 = 592.56; R17: 90000000000 × 3333333 / 10000000
    // = 29999997000, which needs more than 32 bits.
    const auto workload = [](const char *code, const char *worth, const char *net, const char *residual, const char *total,
                             const char *taken, const char *work) {
        Asset a{code, "Z03", 0, worth, net, residual, 36, QDate(2023, 12, 15), work, total};
        // With 35 of 36 months taken a month-based rule would charge the remainder, so R11's
        // 592.56 shows months are ignored here.
        a.monthsTaken = 35; // the months do not count for the workload method
        a.workloadTaken = taken;
        return a;
    };
    const struct
    {
        const char *rule;
        Asset asset;
        const char *charge;
    } cases[] = {
        {"original value less residual over the expected months", months("R01", 0, "10000", "10000", "400", 36, 0), "266.67"},
        {"half a cent rounds up", months("R02", 0, "1", "1", "0", 8, 0), "0.13"},
        {"the last month of the life takes what is left", months("R03", 0, "10000", "666.55", "400", 36, 35), "266.55"},
        {"past its life an asset still above its residual is charged the rest", months("R04", 0, "10000", "500", "400", 36, 40), "100"},
        {"never below the residual value", months("R05", 0, "10000", "500", "400", 36, 10), "100"},
        {"net value less residual over the months remaining", months("R06", 1, "10000", "6000", "400", 36, 12), "233.33"},
        {"net value, the last month", months("R07", 1, "10000", "700", "400", 36, 35), "300"},
        {"an asset at its residual value stops", months("R08", 0, "10000", "400", "400", 36, 20), ""},
        {"no value, no charge", months("R09", 0, "0", "100", "0", 36, 0), ""},
        {"no expected life, no charge", months("R10", 0, "10000", "10000", "400", 0, 0), ""},
        {"workload: the month's share of the expected total", workload("R11", "50000", "50000", "2000", "100000", nullptr, "1234.5"),
         "592.56"},
        {"workload: half a cent rounds up", workload("R12", "1", "1", "0", "8", nullptr, "1"), "0.13"},
        {"workload: none this month, no charge", workload("R13", "50000", "50000", "2000", "100000", nullptr, "0"), ""},
        {"workload: no expected total, no charge", workload("R14", "50000", "50000", "2000", "0", nullptr, "10"), ""},
        {"workload: reaching the expected total takes what is left", workload("R15", "5000", "680", "200", "1000", "900", "300"), "480"},
        {"workload: the months taken do not end its life", workload("R16", "50000", "50000", "2000", "100000", "100", "1000"), "480"},
        {"workload: large values do not overflow", workload("R17", "90000000000", "90000000000", "0", "10000000", nullptr, "3333333"),
         "29999997000"},
    };
    // All cases share one database and a single run, so the run's result is 1 because at least one
    // asset is charged.
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    for (const auto &c : cases)
        addAsset(db, c.asset);

    // 20 May 2024 falls in period 202405, where every charge is looked up.
    ASSERT_EQ(AssetDepreciation(db).MP_JTCapital(QDate(2024, 5, 20)), 1);
    for (const auto &c : cases) {
        const QVariant charge =
            db.scalar(QStringLiteral("SELECT Amount FROM F_CapitalDepreciation WHERE C_ID = ? AND Period = 202405"), {QString::fromLatin1(c.asset.code)});
        // A missing row maps to an empty string, matching the cases that expect no charge.
        EXPECT_EQ(charge.isValid() ? moneyOf(charge).toPlainString() : QString(), QString::fromLatin1(c.charge)) << c.rule;
        if (charge.isValid()) {
            // Each charge lowers the net value by exactly its amount.
            EXPECT_EQ(column(db, "C_PareWorth", c.asset.code), money(c.asset.net) - moneyOf(charge)) << c.rule;
        }
    }
}

// The expected values follow rate = 1 / months to four places and amount = worth / months
// truncated: 10000 / 36 = 277.78 gives 277, not 10000 × 0.0278 = 278.
TEST(AssetDepreciation, RecordEstimateTruncatesTheAmountAndNeedsMonths)
{
    const struct
    {
        const char *worth;
        int months;
        const char *rate;   // empty: no estimate
        const char *amount;
    } cases[] = {
        {"10000", 36, "0.0278", "277"}, {"999", 1000, "0.001", "0"}, {"10000", 3, "0.3333", "3333"}, {"10000", 0, "", ""}, {"10000", -2, "", ""},
    };
    for (const auto &c : cases) {
        const auto estimate = AssetDepreciation::estimate(money(c.worth), c.months);
        // An empty rate marks zero or negative months, where no estimate is returned.
        if (!*c.rate) {
            EXPECT_FALSE(estimate) << c.months;
            continue;
        }
        ASSERT_TRUE(estimate) << c.months;
        EXPECT_EQ(estimate->rate.toPlainString(), QString::fromLatin1(c.rate)) << c.months;
        EXPECT_EQ(estimate->amount.toPlainString(), QString::fromLatin1(c.amount)) << c.months;
    }
}

// Three assets through every month until each stands at its residual value: by original
// value over 36 months, by net value over 7, and by workload of 300 a month out of 1000.
TEST(AssetDepreciation, AssetsRunThroughTheirWholeLifeToTheirResidualValue)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // A: 9600 / 36 is charged as 266.67 for 35 months, leaving 9600 - 9333.45 = 266.55 for the
    // last.
    addAsset(db, {"A"});
    // B by net value: (1000 - 100) / 7 = 128.57 in the first month, then the net less residual
    // over the months remaining.
    addAsset(db, {"B", "Z01", 1, "1000", "1000", "100", 7});
    // C by workload: 4800 × 300 / 1000 = 1440 for three months; in the fourth the total passes
    // 1000, so it takes the 680 - 200 = 480 left.
    addAsset(db, {"C", "Z03", 0, "5000", "5000", "200", 0, QDate(2023, 12, 1), "0", "1000"});
    AssetDepreciation depreciation(db);

    // 31 December 2023 is in C's booking month, and A and B are booked in that month too.
    EXPECT_EQ(depreciation.MP_JTCapital(QDate(2023, 12, 31)), 0) << "nothing is charged in the month an asset is booked";
    const QDate firstMonth(2024, 1, 10);
    // 37 months, January 2024 to January 2027: A needs 36, and the last pass checks that nothing
    // is left to charge.
    for (int month = 0; month < 37; ++month) {
        const QDate day = firstMonth.addMonths(month);
        const int period = AssetDepreciation::periodOf(day);
        // Reset each month because a run clears the workload it charged, as checked after the
        // first month.
        db.execute(QStringLiteral("UPDATE F_Capital SET C_WorkNum = 300 WHERE C_ID = 'C'"));
        EXPECT_EQ(depreciation.MP_JTCapital(day), month < 36 ? 1 : 0) << period;
        EXPECT_EQ(depreciation.MP_JTCapital(day), 0) << "a second run in " << period << " takes nothing";
        for (const char *code : {"A", "B", "C"}) {
            const Money accumulated = column(db, "C_OldWorth", code);
            // Accumulated charge plus net value must equal the original value after every run.
            EXPECT_EQ(accumulated + column(db, "C_PareWorth", code), column(db, "C_Worth", code)) << code << " " << period;
            EXPECT_EQ(moneyOf(db.scalar(QStringLiteral("SELECT SUM(Amount) FROM F_CapitalDepreciation WHERE C_ID = ?"), {QString::fromLatin1(code)})),
                      accumulated)
                << code << " " << period;
            // The newest charge row keeps a copy of the asset's accumulated total after that
            // charge.
            EXPECT_EQ(moneyOf(db.scalar(QStringLiteral("SELECT C_OldWorth FROM F_CapitalDepreciation WHERE C_ID = ? ORDER BY Period DESC"),
                                        {QString::fromLatin1(code)})),
                      accumulated)
                << "the latest charge records what it left " << code << " " << period;
        }
        // After the first month the charge list holds A, B and C in that order, with C's workload
        // of 300 recorded.
        if (month == 0) {
            EXPECT_EQ(column(db, "C_WorkNum", "C"), Money()) << "the workload charged is cleared";
            Dataset charges(db);
            depreciation.openCharges(charges, period);
            ASSERT_EQ(charges.rowCount(), 3);
            EXPECT_EQ(charges.valueAt(0, charges.fieldIndex(u"C_Name")).toString(), QStringLiteral("资产A"));
            EXPECT_EQ(moneyOf(charges.valueAt(0, charges.fieldIndex(u"Amount"))), money("266.67"));
            EXPECT_EQ(moneyOf(charges.valueAt(2, charges.fieldIndex(u"WorkNum"))), money("300"));
        }
    }

    const struct
    {
        const char *code;
        const char *residual;
        int months;
        const char *lastCharge;
    } ends[] = {{"A", "400", 36, "266.55"}, {"B", "100", 7, "128.57"}, {"C", "200", 4, "480"}};
    for (const auto &end : ends) {
        const QString code = QString::fromLatin1(end.code);
        EXPECT_EQ(column(db, "C_PareWorth", end.code), money(end.residual)) << end.code;
        EXPECT_EQ(monthsTaken(db, end.code), end.months) << end.code;
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM F_CapitalDepreciation WHERE C_ID = ?"), {code}).toInt(), end.months) << end.code;
        EXPECT_EQ(moneyOf(db.scalar(QStringLiteral("SELECT Amount FROM F_CapitalDepreciation WHERE C_ID = ? ORDER BY Period DESC"), {code})),
                  money(end.lastCharge))
            << end.code;
        // is_Cite is 1 on every asset that has been charged; the selection test shows it stays 0
        // otherwise.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT is_Cite FROM F_Capital WHERE C_ID = ?"), {code}).toInt(), 1) << end.code;
    }
    // A's 36 charges are 35 of 266.67 and a final 266.55.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM F_CapitalDepreciation WHERE C_ID = 'A' AND Amount = 266.67")).toInt(), 35);
}

TEST(AssetDepreciation, OnlyAssetsInUseWithAMethodAValueAndBookedEarlierAreCharged)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    const QDate today(2024, 5, 20);
    // DUE is the only asset here with nothing to keep it from a charge; each other one fails a
    // single condition: stopped, no method, booked this month, no date, no value, already at
    // residual, or no workload.
    addAsset(db, {"DUE"});
    addAsset(db, {"DISPOSED", "Z01", 0, "10000", "10000", "400", 36, QDate(2023, 1, 1), "0", "0", 1});
    addAsset(db, {"NOMETHOD", nullptr});
    addAsset(db, {"BOOKEDNOW", "Z01", 0, "10000", "10000", "400", 36, QDate(2024, 5, 1)});
    addAsset(db, {"NODATE", "Z01", 0, "10000", "10000", "400", 36, QDate()});
    addAsset(db, {"NOVALUE", "Z01", 0, "0", "0", "0"});
    addAsset(db, {"DONE", "Z01", 0, "10000", "400", "400"});
    addAsset(db, {"IDLE", "Z03", 0, "10000", "10000", "400", 0, QDate(2023, 1, 1), "0", "500"});

    EXPECT_EQ(AssetDepreciation(db).MP_JTCapital(today), 1);
    EXPECT_EQ(chargedAssets(db, 202405), QStringList{QStringLiteral("DUE")});
    // None of the skipped assets is flagged or has a month counted.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM F_Capital WHERE is_Cite = 1 OR C_JTMonthNum <> 0")).toInt(), 1);
    EXPECT_EQ(column(db, "C_PareWorth", "DISPOSED"), money("10000"));
}

// A later run in the month charges only what is new since, and leaves alone the assets
// charged before (which a user may have corrected meanwhile).
TEST(AssetDepreciation, ALaterRunInTheMonthLeavesEarlierChargesAlone)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    addAsset(db, {"A"});
    AssetDepreciation depreciation(db);
    ASSERT_EQ(depreciation.MP_JTCapital(QDate(2024, 3, 5)), 1);
    // A user's correction to A's net value after the first run, which the second run must keep.
    db.execute(QStringLiteral("UPDATE F_Capital SET C_PareWorth = 9000 WHERE C_ID = 'A'"));
    addAsset(db, {"B"});

    // Only B is new since the first run, so the second run charges it alone and still returns 1.
    EXPECT_EQ(depreciation.MP_JTCapital(QDate(2024, 3, 28)), 1);
    EXPECT_EQ(chargedAssets(db, 202403), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(column(db, "C_PareWorth", "A"), money("9000"));
    EXPECT_EQ(monthsTaken(db, "A"), 1);
    // B: 10000 - 266.67.
    EXPECT_EQ(column(db, "C_PareWorth", "B"), money("9733.33"));
}

TEST(AssetDepreciation, TwoProgramsRunningTheSameMonthChargeItOnce)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    addAsset(db, {"A"});
    addAsset(db, {"B"});
    const QDate today(2024, 6, 3);

    // The other PC runs the month and holds its transaction open a moment.
    std::atomic<bool> otherCharged = false;
    std::atomic<int> otherResult = -1;
    std::thread otherPc([&] {
        // A second connection to the same scratch database, standing for another PC.
        auto other = scratch.connectAgain();
        Transaction transaction(*other);
        otherResult = AssetDepreciation(*other).MP_JTCapital(today);
        otherCharged = true;
        QThread::msleep(400);
        transaction.commit();
    });
    // Busy wait until the other run has charged, so the two runs overlap.
    while (!otherCharged)
        QThread::msleep(5);
    const int result = AssetDepreciation(db).MP_JTCapital(today);
    otherPc.join();

    EXPECT_EQ(otherResult, 1);
    // The main run charges nothing, so each asset is charged once in 202406 and counts one month.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(chargedAssets(db, 202406), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(monthsTaken(db, "A"), 1);
    EXPECT_EQ(column(db, "C_PareWorth", "A"), money("9733.33"));
}

TEST(AssetRegister, DisposalNeedsAnAssetInUseAndAWay)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("INSERT INTO F_CapitalReduceWay (C_ID, Name) VALUES ('01', '出售'), ('02', '报废')"));
    addAsset(db, {"A"});
    addAsset(db, {"B"});
    AssetRegister assets(db);

    // An empty asset code or an empty disposal way is refused and changes no row.
    EXPECT_FALSE(assets.dispose(QString(), QStringLiteral("01")));
    EXPECT_FALSE(assets.dispose(QStringLiteral("A"), QString()));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM F_Capital WHERE is_Stop = 1 OR O_ID IS NOT NULL")).toInt(), 0);

    // Disposal sets is_Stop to 1 and records the way in O_ID.
    EXPECT_TRUE(assets.dispose(QStringLiteral("A"), QStringLiteral("02")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT O_ID FROM F_Capital WHERE C_ID = 'A' AND is_Stop = 1")).toString(), QStringLiteral("02"));
    // A second disposal is refused and leaves the first way in O_ID.
    EXPECT_FALSE(assets.dispose(QStringLiteral("A"), QStringLiteral("01"))) << "an asset is disposed of once";
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT O_ID FROM F_Capital WHERE C_ID = 'A'")).toString(), QStringLiteral("02"));
    const QList<std::pair<QString, QString>> inUse{{QStringLiteral("B"), QStringLiteral("资产B")}};
    // Only assets not disposed of are listed, as pairs of code and name.
    EXPECT_EQ(assets.assetsInUse(), inUse);
}
