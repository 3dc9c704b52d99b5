/*
 * Checks the point-of-sale services against a scratch database by seeding rows, running a service
 * and reading the tables back against figures worked by hand. The services covered are the
 * end-of-day close, shift takings, the shift and takings statements, and till setup. The fixture
 * seeds base rows, and small SQL helpers write receipts, receipt lines and stock batches. Amounts
 * go in as parsed Money bound in a QVariant and come back through Money::fromVariant, so both
 * database engines compare by value. Each concurrency test runs a service on a second connection
 * in a std::thread inside an open Transaction. It raises an atomic flag once that call returns and
 * holds the transaction while the main thread runs the same service, showing whether the later
 * caller waits, is refused or posts only what is left.
 */
#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/money.h"
#include "core/transaction.h"
#include "services/goods/goodsbook.h"
#include "services/pos/posendday.h"
#include "services/pos/posreports.h"
#include "services/pos/possetup.h"
#include "services/pos/shifttakings.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pk;

namespace {

Money money(const char *text)
{
    // Dereferences the parse result directly, so it takes only the literal amounts written in
    // these tests.
    return *Money::parse(QLatin1StringView(text));
}

QVariant bound(const char *text)
{
    // Every money column the helpers below write is bound through this wrapper.
    return QVariant::fromValue(money(text));
}

Money moneyOf(const QVariant &value)
{
    const std::optional<Money> m = Money::fromVariant(value);
    // An unreadable value fails the test here and shows its raw text; the default Money returned
    // lets the calling comparison run on and fail as well.
    EXPECT_TRUE(m.has_value()) << value.toString().toStdString();
    return m.value_or(Money());
}

// A timestamp as read back: PostgreSQL gives a date-time, SQLite its text.
QString minuteOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // SQLite text may carry an ISO 'T' between date and time; replacing it and keeping 16
    // characters gives the same "yyyy-MM-dd HH:mm" form as the date-time branch.
    return value.toString().replace(u'T', u' ').left(16);
}

QDateTime at(const char *text)
{
    // Only the full seconds form parses; any other text gives an invalid QDateTime.
    return QDateTime::fromString(QLatin1StringView(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Two tills in two stores, a plain goods item and a shelf-life one sold by the piece and in
// packs of two, the seeded cash account and payment ways, and a card way with an account of
// its own.
class PosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rows go in dependency order: the goods type before the goods, base units before the pack
        // row of G2, stores before their tills, and bank 002 before the card way that names it.
        db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '食品', 1, '10')"));
        db.execute(QStringLiteral("INSERT INTO B_Goods (G_ID, G_Name, G_Unit, TypeID, G_Price, isBZQ) VALUES "
                                  "('G1', '可乐', '瓶', '0001', 2, 0), ('G2', '牛奶', '盒', '0001', 2, 1)"));
        // Must run before the unit lookups below, which find each goods' base row by isBase = 1.
        GoodsBook(db).addMissingBaseUnitRows();
        // The pack unit of G2 at rate 2: one pack is two pieces of stock.
        db.execute(QStringLiteral("INSERT INTO B_GoodsCodeBar (G_ID, G_Unit, Rate, isBase) VALUES ('G2', '提', 2, 0)"));
        g1 = unit(QStringLiteral("G1"), 1);
        g2 = unit(QStringLiteral("G2"), 1);
        // The pack row added above is G2's only row with isBase = 0.
        g2Pack = unit(QStringLiteral("G2"), 0);
        db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name) VALUES ('01', '一店'), ('02', '二店')"));
        db.execute(QStringLiteral("INSERT INTO P_Machine (M_ID, M_Name, StoreID) VALUES ('T1', '一店1号机', '01'), ('T2', '二店1号机', '02')"));
        db.execute(QStringLiteral("INSERT INTO B_Bank (B_ID, B_Name) VALUES ('002', '工行')"));
        // The cash account starts at 100, so the end-of-day tests can see exactly what a run adds.
        db.execute(QStringLiteral("UPDATE B_Bank SET MoneySum = 100 WHERE B_ID = '001'"));
        db.execute(QStringLiteral("INSERT INTO B_KuanWay (W_ID, W_Name, B_ID, WRate) VALUES ('002', '银行卡', '002', 1)"));
    }

    int unit(const QString &goods, int base)
    {
        // Relies on one row per goods and flag, which SetUp keeps.
        return db.scalar(QStringLiteral("SELECT C_ID FROM B_GoodsCodeBar WHERE G_ID = ? AND isBase = ?"), {goods, base}).toInt();
    }

    void receipt(const QString &id, const char *when, const QVariant &till, const QString &way, const char *total, const char *discount = "1",
                 int shift = 0)
    {
        // The received sum equals the total and the change is 0; discount is the receipt-wide rate
        // (1 for none), and the shift goes into ClassID, 0 when a test has none.
        db.execute(QStringLiteral("INSERT INTO P_PosMaster (P_ID, P_Date, MachineID, W_ID, Total, GathTotal, ReturnTotal, Discount, ClassID) "
                                  "VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)"),
                   {id, at(when), till, way, bound(total), bound(total), bound(discount), shift});
    }

    void line(const QString &receiptId, const QString &goods, int unit, const char *price, const char *soldAt, const char *amount,
              const char *discount, const char *total, bool ownPrice = false)
    {
        // price is the list price, soldAt the price charged, discount the line's own rate and
        // total its amount; ownPrice sets bZJ for a line that keeps its price under a receipt
        // discount.
        db.execute(QStringLiteral("INSERT INTO P_PosDetail (P_ID, G_ID, C_ID, Price, P_Price, P_Amount, disCount, Total, bZJ) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {receiptId, goods, unit, bound(price), bound(soldAt), bound(amount), bound(discount), bound(total), ownPrice ? 1 : 0});
    }

    void batch(const char *date, const QString &goods, int unit, int ioType, const char *amount, const char *used)
    {
        // BillNo is the date text, so ordering by BillNo orders batches by date; amount and used
        // count in the batch's own unit, so 3 packs with 0.5 used leave (3 - 0.5) x 2 = 5 pieces.
        db.execute(QStringLiteral("INSERT INTO S_BillFlow (BillNo, BillDate, G_ID, C_ID, IOType, Amount, OAmount) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(date), at(date), goods, unit, ioType, bound(amount), bound(used)});
    }

    // The day worked through by hand (see the expectations of the first test).
    void handWorkedDay()
    {
        // A 10 % receipt discount: taken by lines without a discount of their own (10.05 ->
        // 9.045 -> 9.05) or with a different one (20 -> 18), not by a line at 0.9 already or
        // one that keeps its price (bZJ).
        receipt(QStringLiteral("R1"), "2026-12-05 23:59:59", QStringLiteral("T1"), QStringLiteral("001"), "35.38", "0.9");
        // The header total 35.38 is the sum after the receipt discount: 9.05 + 18 + 5 + 3.33.
        line(QStringLiteral("R1"), QStringLiteral("G1"), g1, "10.05", "10.05", "1", "1", "10.05");
        line(QStringLiteral("R1"), QStringLiteral("G1"), g1, "25", "20", "1", "0.8", "20");
        line(QStringLiteral("R1"), QStringLiteral("G1"), g1, "5.5", "5", "1", "0.9", "5");
        // This 3.33, the 10.05 above and the 2.5 of R2 make up the discount-1 voucher line of this
        // day and way: 14.88 at a mean price of 15.88 / 3 = 5.2933.
        line(QStringLiteral("R1"), QStringLiteral("G1"), g1, "3.33", "3.33", "1", "1", "3.33", true);
        // Midnight belongs to the same day; three packs of two are six pieces of stock.
        receipt(QStringLiteral("R2"), "2026-12-05 00:00:00", QStringLiteral("T1"), QStringLiteral("001"), "32.5");
        // With the one piece of R5 these make the seven shelf-life pieces the batch expectations
        // are worked from.
        line(QStringLiteral("R2"), QStringLiteral("G2"), g2Pack, "10", "10", "3", "1", "30");
        line(QStringLiteral("R2"), QStringLiteral("G1"), g1, "2.5", "2.5", "1", "1", "2.5");
        // Till T2 puts this receipt in store 02, and way 002 points at account 002, so it gets a
        // voucher and an account of its own.
        receipt(QStringLiteral("R3"), "2026-12-05 12:00:00", QStringLiteral("T2"), QStringLiteral("002"), "7.5");
        line(QStringLiteral("R3"), QStringLiteral("G1"), g1, "2.5", "2.5", "3", "1", "7.5");
        // Paid from a member's stored value: the takings of the way S99998.
        receipt(QStringLiteral("R4"), "2026-12-05 13:00:00", QStringLiteral("T1"), QStringLiteral("CZID"), "5");
        // The expected voucher carries this 5 under S99998 in store 01 with account 001, and it
        // counts in the cash account's total.
        line(QStringLiteral("R4"), QStringLiteral("G1"), g1, "2.5", "2.5", "2", "1", "5");
        // One second past midnight falls on the next day, which gets its own cash voucher.
        receipt(QStringLiteral("R5"), "2026-12-06 00:00:01", QStringLiteral("T1"), QStringLiteral("001"), "2.5");
        line(QStringLiteral("R5"), QStringLiteral("G2"), g2, "2.5", "2.5", "1", "1", "2.5");

        batch("2026-11-01 08:00:00", QStringLiteral("G2"), g2, 1, "4", "1");      // 3 pieces left
        batch("2026-11-10 08:00:00", QStringLiteral("G2"), g2Pack, 1, "3", "0.5"); // 5 pieces left
        // Left untouched: the two older stock-ins hold 3 + 5 = 8 pieces, enough for the seven
        // sold.
        batch("2026-11-20 08:00:00", QStringLiteral("G2"), g2, 1, "10", "0");
        batch("2026-10-01 08:00:00", QStringLiteral("G2"), g2, 2, "5", "0");       // not a stock-in
        batch("2026-11-01 09:00:00", QStringLiteral("G1"), g1, 1, "5", "0");       // not shelf-life
    }

    PosEndDay::Result runEndOfDay(Database &on)
    {
        // Every test closes with these same arguments; the connection is a parameter so a test can
        // run the close on any connection it holds.
        return PosEndDay(on).run({2, at("2026-12-07 22:00:00"), QStringLiteral("店长")});
    }

    Money account(const char *id)
    {
        // Reads an account's running total, which the close and the shift confirmation add to.
        return moneyOf(db.scalar(QStringLiteral("SELECT MoneySum FROM B_Bank WHERE B_ID = ?"), {QString::fromLatin1(id)}));
    }

    QList<Money> usedOfBatches()
    {
        QList<Money> used;
        // Ordered by BillNo, which batch() sets to the date text, so the list follows batch dates.
        QSqlQuery rows = db.exec(QStringLiteral("SELECT OAmount FROM S_BillFlow ORDER BY BillNo"));
        while (rows.next())
            used << moneyOf(rows.value(0));
        return used;
    }

    // The lines of a voucher as "goods/unit/discount: amount, quantity, price, price sold".
    QStringList voucherLines(const QString &voucher)
    {
        QStringList lines;
        // Sorting on the total as well puts two lines of one goods, unit and rate, as after a
        // second run, in a fixed order.
        QSqlQuery rows = db.exec(QStringLiteral("SELECT G_ID, C_ID, disCount, Total, P_Amount, Price, P_Price FROM P_PosEndDayDetail "
                                                "WHERE P_ID = ? ORDER BY G_ID, C_ID, disCount, Total"),
                                 {voucher});
        while (rows.next())
            lines << QStringLiteral("%1/%2/%3: %4, %5, %6, %7")
                         .arg(rows.value(0).toString(), rows.value(1).toInt() == g2Pack ? QStringLiteral("pack") : QStringLiteral("piece"),
                              moneyOf(rows.value(2)).toPlainString(), moneyOf(rows.value(3)).toPlainString(),
                              moneyOf(rows.value(4)).toPlainString(), moneyOf(rows.value(5)).toPlainString(),
                              moneyOf(rows.value(6)).toPlainString());
        return lines;
    }

    int count(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params).toInt(); }

    // Each test gets a fresh scratch database; db refers into it, so scratch must stay declared
    // first, since members are initialised in declaration order.
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // Unit ids filled in by SetUp from B_GoodsCodeBar.
    int g1 = 0, g2 = 0, g2Pack = 0;
};

} // namespace

TEST_F(PosTest, EndOfDayClosesTheReceiptsIntoVouchersAccountsAndBatches)
{
    handWorkedDay();
    const PosEndDay::Result result = runEndOfDay(db);
    // R1 to R5, all open before the run, across two days.
    EXPECT_EQ(result.receipts, 5);
    // Cash in store 01 on each of the two days, card in store 02, and the stored-value way in
    // store 01.
    EXPECT_EQ(result.newVouchers, 4);

    // One voucher per day, payment way and store, named by them.
    QStringList vouchers;
    // minuteOf makes the date column comparable on both engines; each voucher carries its day at
    // midnight, not a receipt's time.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT P_ID, P_Date, W_ID, StoreID, B_ID, GathType FROM P_PosEndDayMaster ORDER BY P_ID"));
    while (rows.next())
        vouchers << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(rows.value(0).toString(), minuteOf(rows.value(1)),
                             rows.value(2).toString(), rows.value(3).toString(), rows.value(4).toString(), rows.value(5).toString());
    // Each name is the day as six digits followed by the way and the store, so way 001 in store 01
    // ends in 00101.
    EXPECT_EQ(vouchers, (QStringList{QStringLiteral("26120500101 2026-12-05 00:00 001 01 001 现金"),
                                     QStringLiteral("26120500202 2026-12-05 00:00 002 02 002 银行卡"),
                                     QStringLiteral("261205S9999801 2026-12-05 00:00 S99998 01 001 储值卡"),
                                     QStringLiteral("26120600101 2026-12-06 00:00 001 01 001 现金")}));

    // Lines per goods, unit and discount rate; prices averaged, amounts after the receipt
    // discount rounded to two places and summed: 9.05 + 3.33 + 2.5, at (10.05 + 3.33 + 2.5) / 3.
    EXPECT_EQ(voucherLines(QStringLiteral("26120500101")),
              (QStringList{QStringLiteral("G1/piece/0.8: 18, 1, 25, 20"), QStringLiteral("G1/piece/0.9: 5, 1, 5.5, 5"),
                           QStringLiteral("G1/piece/1: 14.88, 3, 5.2933, 5.2933"), QStringLiteral("G2/pack/1: 30, 3, 10, 10")}));
    // Only R3 was sold in store 02 by card.
    EXPECT_EQ(voucherLines(QStringLiteral("26120500202")), QStringList{QStringLiteral("G1/piece/1: 7.5, 3, 2.5, 2.5")});
    EXPECT_EQ(voucherLines(QStringLiteral("261205S9999801")), QStringList{QStringLiteral("G1/piece/1: 5, 2, 2.5, 2.5")});
    EXPECT_EQ(voucherLines(QStringLiteral("26120600101")), QStringList{QStringLiteral("G2/piece/1: 2.5, 1, 2.5, 2.5")});

    // Each account gets the amounts due of its ways: cash 35.38 + 32.5 + 5 + 2.5 on 100.
    EXPECT_EQ(account("001"), money("175.38"));
    // R3 alone paid by card, so account 002 goes from nothing to 7.5.
    EXPECT_EQ(account("002"), money("7.5"));

    // Seven pieces of shelf-life stock, oldest batch first: 3 use up the first batch (set to its
    // amount), 4 take two packs of the second; the later batch, the other goods' batch and a
    // batch that is no stock-in stay (in the order of their numbers: 10-01, 11-01, 11-01 G1,
    // 11-10, 11-20).
    EXPECT_EQ(usedOfBatches(), (QList<Money>{money("0"), money("4"), money("0"), money("2.5"), money("0")}));

    // One run has been made, so one run row exists to read.
    const int run = db.scalar(QStringLiteral("SELECT Aut_ID FROM P_PosEndDayRun")).toInt();
    // A closed receipt is flagged is_Check and stamped with the id of the run that closed it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_PosMaster WHERE is_Check = 1 AND EndDayRun = ?"), {run}), 5);
}

TEST_F(PosTest, ASecondRunAddsOnlyTheNewReceiptsToAClosedDay)
{
    handWorkedDay();
    runEndOfDay(db);
    // A receipt for a day whose vouchers already exist.
    receipt(QStringLiteral("R6"), "2026-12-05 18:00:00", QStringLiteral("T1"), QStringLiteral("001"), "4");
    line(QStringLiteral("R6"), QStringLiteral("G1"), g1, "4", "4", "1", "1", "4");

    const PosEndDay::Result second = runEndOfDay(db);
    EXPECT_EQ(second.receipts, 1);
    EXPECT_EQ(second.newVouchers, 0) << "the day's voucher is reused";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_PosEndDayMaster")), 4);
    // The new 4 joins the day's cash voucher as a separate discount-1 line instead of merging into
    // the 14.88 one; the two sort by total.
    EXPECT_EQ(voucherLines(QStringLiteral("26120500101")),
              (QStringList{QStringLiteral("G1/piece/0.8: 18, 1, 25, 20"), QStringLiteral("G1/piece/0.9: 5, 1, 5.5, 5"),
                           QStringLiteral("G1/piece/1: 4, 1, 4, 4"), QStringLiteral("G1/piece/1: 14.88, 3, 5.2933, 5.2933"),
                           QStringLiteral("G2/pack/1: 30, 3, 10, 10")}));
    // 175.38 + 4: only the new receipt is added to the cash account.
    EXPECT_EQ(account("001"), money("179.38"));
    EXPECT_EQ(account("002"), money("7.5"));
    // Unchanged: R6 sells G1, which is not shelf-life.
    EXPECT_EQ(usedOfBatches(), (QList<Money>{money("0"), money("4"), money("0"), money("2.5"), money("0")}));

    // Nothing open: nothing is written, not even the run.
    EXPECT_EQ(runEndOfDay(db).receipts, 0);
    // Two run rows, one per run that closed receipts; the empty third run adds none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_PosEndDayRun")), 2);
}

TEST_F(PosTest, AShelfLifeSaleBeyondAllBatchesUsesThemUp)
{
    // These batches hold 3 pieces and 2.5 packs (5 pieces); the two lines below sell 20 packs and
    // 20 pieces, 60 pieces in all.
    batch("2026-11-01 08:00:00", QStringLiteral("G2"), g2, 1, "4", "1");
    batch("2026-11-10 08:00:00", QStringLiteral("G2"), g2Pack, 1, "3", "0.5");
    receipt(QStringLiteral("R1"), "2026-12-05 10:00:00", QStringLiteral("T1"), QStringLiteral("001"), "100");
    line(QStringLiteral("R1"), QStringLiteral("G2"), g2Pack, "2.5", "2.5", "20", "1", "50");
    line(QStringLiteral("R1"), QStringLiteral("G2"), g2, "2.5", "2.5", "20", "1", "50");
    runEndOfDay(db);
    // Each batch is set to its full amount, 4 pieces and 3 packs.
    EXPECT_EQ(usedOfBatches(), (QList<Money>{money("4"), money("3")}));
}

// A refused run leaves nothing: no voucher, account total, batch use, closed receipt or run.
TEST_F(PosTest, ARunThatCannotPostEveryReceiptLeavesNothing)
{
    // A payment way without a default account, the first case refused below.
    db.execute(QStringLiteral("INSERT INTO B_KuanWay (W_ID, W_Name, B_ID, WRate) VALUES ('003', '支票', NULL, 1)"));
    struct Case
    {
        // The till stored on the bad receipt, its payment way, and the whole refusal text
        // expected.
        QVariant till;
        const char *way;
        QString refusal;
    };
    const Case cases[] = {
        {QStringLiteral("T1"), "003", QStringLiteral("日结出错!--收款方式“支票”（003）没有指定默认帐户！")},
        {QStringLiteral("T1"), "009", QStringLiteral("日结出错!--收款方式“009”不在收付款方式资料中，它的收款没有对应的帐户！")},
        {QVariant(QMetaType::fromType<QString>()), "001", QStringLiteral("日结出错!--收银机（空）不在POS机器资料中，无法确定它的小票属于哪个仓库！")},
    };
    // Each pass rebuilds the day and clears it at the end, because a refused run leaves the
    // receipts and batches as they were.
    for (const Case &c : cases) {
        handWorkedDay();
        // The bad receipt sits among good ones, so anything posted before the refusal would show
        // in the counts below.
        receipt(QStringLiteral("BAD"), "2026-12-05 15:00:00", c.till, QString::fromLatin1(c.way), "9");
        line(QStringLiteral("BAD"), QStringLiteral("G2"), g2, "9", "9", "1", "1", "9");
        try {
            runEndOfDay(db);
            ADD_FAILURE() << "the run went through: " << c.refusal.toStdString();
        } catch (const PosEndDayRefused &e) {
            // The thrown text lacks the common prefix PosEndDay::Failed, which is added back to
            // compare the whole message.
            EXPECT_EQ(PosEndDay::Failed + e.text(), c.refusal);
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_PosEndDayMaster")), 0) << c.way;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_PosEndDayDetail")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_PosEndDayRun")), 0);
        // No receipt is flagged closed or stamped with a run.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_PosMaster WHERE is_Check <> 0 OR EndDayRun IS NOT NULL")), 0);
        EXPECT_EQ(account("001"), money("100"));
        // The batch uses exactly as batch() wrote them, the 1 and the 0.5 included.
        EXPECT_EQ(usedOfBatches(), (QList<Money>{money("0"), money("1"), money("0"), money("0.5"), money("0")}));
        // Removes the receipts and batches the next pass writes again under the same keys.
        db.execute(QStringLiteral("DELETE FROM P_PosMaster"));
        db.execute(QStringLiteral("DELETE FROM S_BillFlow"));
    }
}

// Two PCs close the day at once: the second waits for the first and posts only what is left,
// so no receipt or account total is posted twice.
TEST_F(PosTest, TwoPcsClosingTheDayAtOncePostEachReceiptOnce)
{
    handWorkedDay();
    // Raised by the other thread once its close has returned, while its transaction is still open.
    std::atomic<bool> otherClaimed = false;
    PosEndDay::Result other;
    std::thread otherPc([&] {
        auto connection = scratch.connectAgain();
        Transaction transaction(*connection);
        other = PosEndDay(*connection).run({2, at("2026-12-07 22:00:00"), QStringLiteral("甲")});
        otherClaimed = true;
        // Holding the transaction 600 ms keeps the other's rows locked while the main thread
        // starts its own close.
        QThread::msleep(600);
        transaction.commit();
    });
    // Polls in 5 ms steps so the main close starts only after the other has claimed its receipts.
    while (!otherClaimed)
        QThread::msleep(5);
    // A receipt the tills write meanwhile is left for a later run by the other PC.
    auto till = scratch.connectAgain();
    // R9 goes in on a third connection, outside the other PC's transaction, so the other run has
    // not claimed it.
    till->execute(QStringLiteral("INSERT INTO P_PosMaster (P_ID, P_Date, MachineID, W_ID, Total, Discount) VALUES ('R9', ?, 'T2', '002', 6, 1)"),
                  {at("2026-12-05 20:00:00")});
    // Waits on the other's locks until it commits, then finds only R9 open.
    const PosEndDay::Result mine = runEndOfDay(db);
    otherPc.join();

    EXPECT_EQ(other.receipts, 5);
    EXPECT_EQ(mine.receipts, 1);
    EXPECT_EQ(account("001"), money("175.38"));
    // R3's 7.5 plus R9's 6.
    EXPECT_EQ(account("002"), money("13.5"));
    // All seven lines come from the first close: R9 has no receipt lines, so it adds to the
    // account but to no voucher line.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_PosEndDayDetail")), 7);
    // R1 to R5 from the other PC and R9 from this one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_PosMaster WHERE is_Check = 1")), 6);
    EXPECT_EQ(usedOfBatches(), (QList<Money>{money("0"), money("4"), money("0"), money("2.5"), money("0")}));
}

// When the other run holds the receipts longer than a lock wait lasts, the user is told.
TEST_F(PosTest, ARunWhileAnotherHoldsTheReceiptsIsRefused)
{
    handWorkedDay();
    std::atomic<bool> otherClaimed = false;
    std::thread otherPc([&] {
        auto connection = scratch.connectAgain();
        Transaction transaction(*connection);
        PosEndDay(*connection).run({2, at("2026-12-07 22:00:00"), QStringLiteral("甲")});
        otherClaimed = true;
        // Sleeps longer than Database::LockWaitLimit, so the main close's lock wait runs out
        // first.
        QThread::msleep(int(Database::LockWaitLimit.count()) + 1500);
        // Given up: nothing of it stays.
    });
    while (!otherClaimed)
        QThread::msleep(5);
    try {
        runEndOfDay(db);
        ADD_FAILURE() << "the run did not wait for the other";
    } catch (const PosEndDayRefused &e) {
        // Compared as thrown, without the Failed prefix.
        EXPECT_EQ(e.text(), PosEndDay::AnotherRunGoingOn);
    }
    otherPc.join();
    // The other's transaction ended without a commit, so all five receipts are open again.
    EXPECT_EQ(runEndOfDay(db).receipts, 5) << "everything is left for the next run";
}

TEST_F(PosTest, ShiftTakingsAreCorrectedAndConfirmedOnce)
{
    // A shift opened with 100 in the till and handed over with 590 counted.
    db.execute(QStringLiteral("INSERT INTO P_Money (BO_ID, BClass, MachineID, BDTime, MoneySum, EDTime, EMoneySum) "
                              "VALUES ('1', '早班', 'T1', ?, 100, ?, 590)"),
               {at("2026-12-05 08:00:00"), at("2026-12-05 15:00:00")});
    const int shift = db.scalar(QStringLiteral("SELECT Aut_ID FROM P_Money")).toInt();
    // Receipts belong to the shift through ClassID.
    receipt(QStringLiteral("R1"), "2026-12-05 09:00:00", QStringLiteral("T1"), QStringLiteral("001"), "200", "1", shift);
    receipt(QStringLiteral("R2"), "2026-12-05 10:00:00", QStringLiteral("T1"), QStringLiteral("002"), "300", "1", shift);
    // A voucher of 50 taken in R2 during the same shift.
    db.execute(QStringLiteral("INSERT INTO P_PosMasterGath (P_ID, WName, RMemo, Money, ClassID) VALUES ('R2', '购物券', 'Q1', 50, ?)"), {shift});

    ShiftTakings takings(db);
    const ShiftTakings::Figures figures = takings.figures(shift, money("590"));
    EXPECT_EQ(figures.sales, money("500"));
    EXPECT_EQ(figures.vouchers, money("50"));
    // Matches counted less opening sum less sales: 590 - 100 - 500 = -10.
    EXPECT_EQ(figures.difference, money("-10"));

    // An empty text means accepted; the stored difference becomes 600.5 - 100 - 500 = 0.5.
    EXPECT_EQ(takings.correct(shift, money("600.5")), QString());
    EXPECT_EQ(moneyOf(db.scalar(QStringLiteral("SELECT CTotal FROM P_Money"))), money("0.5"));
    // A receipt comes in after the figures were shown: the confirmation books the difference anew.
    receipt(QStringLiteral("R3"), "2026-12-05 14:00:00", QStringLiteral("T1"), QStringLiteral("001"), "0.2", "1", shift);
    // Confirming recomputes with R3: sales 500.2 and difference 600.5 - 100 - 500.2 = 0.3, booked
    // to the chosen account 002.
    EXPECT_EQ(takings.confirm(shift, QStringLiteral("002")), QString());
    EXPECT_EQ(account("002"), money("0.3"));
    QSqlQuery row = db.exec(QStringLiteral("SELECT is_Check, B_ID, SaleTotal, TickTotal, CTotal, EMoneySum FROM P_Money"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toInt(), 1);
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("002"));
    EXPECT_EQ(moneyOf(row.value(2)), money("500.2"));
    EXPECT_EQ(moneyOf(row.value(3)), money("50"));
    EXPECT_EQ(moneyOf(row.value(4)), money("0.3"));
    EXPECT_EQ(moneyOf(row.value(5)), money("600.5"));
    // Ends the read before the following calls use the same connection.
    row.finish();

    // Both the second confirmation and a later correction are refused with Confirmed, and the
    // totals below show nothing else was booked.
    EXPECT_EQ(takings.confirm(shift, QStringLiteral("001")), ShiftTakings::Confirmed);
    EXPECT_EQ(takings.correct(shift, money("1")), ShiftTakings::Confirmed);
    EXPECT_EQ(account("001"), money("100"));
    EXPECT_EQ(account("002"), money("0.3"));

    // A shift with no end time or counted sum yet.
    db.execute(QStringLiteral("INSERT INTO P_Money (BO_ID, BClass, BDTime, MoneySum) VALUES ('1', '晚班', ?, 100)"), {at("2026-12-05 15:00:00")});
    const int open = db.scalar(QStringLiteral("SELECT MAX(Aut_ID) FROM P_Money")).toInt();
    // An open shift cannot be confirmed and books nothing.
    EXPECT_EQ(takings.confirm(open, QStringLiteral("001")), ShiftTakings::NotHandedOver);
    EXPECT_EQ(account("001"), money("100"));
}

TEST_F(PosTest, TwoPcsConfirmingOneShiftBookItOnce)
{
    db.execute(QStringLiteral("INSERT INTO P_Money (BO_ID, BClass, BDTime, MoneySum, EDTime, EMoneySum) VALUES ('1', '早班', ?, 100, ?, 590)"),
               {at("2026-12-05 08:00:00"), at("2026-12-05 15:00:00")});
    const int shift = db.scalar(QStringLiteral("SELECT Aut_ID FROM P_Money")).toInt();
    receipt(QStringLiteral("R1"), "2026-12-05 09:00:00", QStringLiteral("T1"), QStringLiteral("001"), "500", "1", shift);

    std::atomic<bool> otherConfirmed = false;
    QString otherRefusal = QStringLiteral("not run");
    std::thread otherPc([&] {
        auto connection = scratch.connectAgain();
        Transaction transaction(*connection);
        // Confirms inside the other transaction, which stays open 400 ms after this returns.
        otherRefusal = ShiftTakings(*connection).confirm(shift, QStringLiteral("001"));
        otherConfirmed = true;
        QThread::msleep(400);
        transaction.commit();
    });
    while (!otherConfirmed)
        QThread::msleep(5);
    // Waits for the other's commit, then finds the shift confirmed and is refused.
    EXPECT_EQ(ShiftTakings(db).confirm(shift, QStringLiteral("001")), ShiftTakings::Confirmed);
    otherPc.join();
    // The other's confirmation went through.
    EXPECT_EQ(otherRefusal, QString());
    // The difference 590 - 100 - 500 = -10 is booked once onto 100.
    EXPECT_EQ(account("001"), money("90"));
}

// The payment ways of a shift: single-way receipts by their way, received less change, the
// stored value under S99998, mixed receipts by their parts, vouchers apart.
TEST_F(PosTest, TheMoneyListOfAShift)
{
    // R1 received 100 and gave 10 change, so it counts 90; R5 is in shift 8 and stays out of shift
    // 7's lists.
    db.execute(QStringLiteral("INSERT INTO P_PosMaster (P_ID, P_Date, MachineID, W_ID, Total, GathTotal, ReturnTotal, ClassID) VALUES "
                              "('R1', ?, 'T1', '001', 90, 100, 10, 7), ('R2', ?, 'T1', '001', 50, 50, 0, 7), "
                              "('R3', ?, 'T1', 'CZID', 20, 20, 0, 7), ('R4', ?, 'T1', 'S99999', 80, 80, 0, 7), "
                              "('R5', ?, 'T1', '002', 9, 9, 0, 8)"),
               {at("2026-12-05 09:00:00"), at("2026-12-05 09:10:00"), at("2026-12-05 09:20:00"), at("2026-12-05 09:30:00"),
                at("2026-12-05 09:40:00")});
    // R4's parts: 20.5 in cash, a voucher Q8 of 50 and a gift part of 9.5, the last two without a
    // way id.
    db.execute(QStringLiteral("INSERT INTO P_PosMasterGath (P_ID, W_ID, WName, RMemo, Money, ClassID) VALUES "
                              "('R4', '001', '现金', '复合收款', 20.5, 7), ('R4', NULL, '购物券', 'Q8', 50, 7), "
                              "('R4', NULL, '礼品卡', '复合收款', 9.5, 7)"));
    Dataset ways(db);
    const pos::Statement list = pos::shiftMoneyList(db.dialect(), 7);
    ways.open(list.sql, list.params);
    QStringList seen;
    for (int row = 0; row < ways.rowCount(); ++row) {
        ways.setCurrentRow(row);
        seen << QStringLiteral("%1 %2 %3 %4")
                    .arg(ways.value(u"W_ID").toString(), ways.value(u"W_Name").toString(), ways.value(u"BS").toString(),
                         moneyOf(ways.value(u"GathTotal")).toPlainString());
    }
    // Cash is R1 90 + R2 50 + R4's cash part 20.5 = 160.5 over three receipts; the gift part shows
    // an empty way id, and neither the voucher part nor R4's own way S99999 appears.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("001 现金 3 160.5"), QStringLiteral("S99998 储值卡 1 20"), QStringLiteral(" 礼品卡 1 9.5")}));

    Dataset vouchers(db);
    const pos::Statement taken = pos::shiftVouchers(7);
    vouchers.open(taken.sql, taken.params);
    // Only R4's voucher part.
    ASSERT_EQ(vouchers.rowCount(), 1);
    EXPECT_EQ(vouchers.value(u"RMemo").toString(), QStringLiteral("Q8"));
    EXPECT_EQ(moneyOf(vouchers.value(u"TMoney")), money("50"));

    Dataset receipts(db);
    const pos::Statement bills = pos::shiftReceipts(db.dialect(), 7);
    receipts.open(bills.sql, bills.params);
    ASSERT_EQ(receipts.rowCount(), 4);
    // The four receipts of shift 7; the first row holds R1's total of 90.
    EXPECT_EQ(moneyOf(receipts.value(u"STotal")), money("90"));
}

// The takings statistics count the end day to its last second, of one cashier or of all.
TEST_F(PosTest, TakingsPerWayOverWholeDays)
{
    db.execute(QStringLiteral("INSERT INTO P_Operator (ID, O_Name) VALUES ('01', '甲'), ('02', '乙')"));
    const int first = db.scalar(QStringLiteral("SELECT O_ID FROM P_Operator WHERE ID = '01'")).toInt();
    const int second = db.scalar(QStringLiteral("SELECT O_ID FROM P_Operator WHERE ID = '02'")).toInt();
    // R1 and R2 fall on the first and the last second of the range; R4, at midnight after the last
    // day, stays out.
    db.execute(QStringLiteral("INSERT INTO P_PosMaster (P_ID, P_Date, MachineID, O_ID, W_ID, Total, GathTotal, ReturnTotal) VALUES "
                              "('R1', ?, 'T1', ?, '001', 10, 20, 10), ('R2', ?, 'T1', ?, 'CZID', 5, 5, 0), "
                              "('R3', ?, 'T1', ?, '002', 7, 7, 0), ('R4', ?, 'T1', ?, '001', 100, 100, 0), ('R5', ?, 'T1', ?, 'S99999', 30, 30, 0)"),
               {at("2026-12-05 00:00:00"), first, at("2026-12-06 23:59:59"), first, at("2026-12-06 12:00:00"), second,
                at("2026-12-07 00:00:00"), first, at("2026-12-06 13:00:00"), first});
    // The expected mixed lists hold the cash and voucher parts of R5 but not the part of 1.
    db.execute(QStringLiteral("INSERT INTO P_PosMasterGath (P_ID, W_ID, WName, RMemo, Money) VALUES "
                              "('R5', '001', '现金', '复合收款', 10), ('R5', NULL, '购物券', '券', 20), ('R5', NULL, '其他', '复合收款', 1)"));
    const QDate from(2026, 12, 5), to(2026, 12, 6);
    struct Case
    {
        std::optional<int> cashier;
        const char *total;
        QStringList byWay;
        QStringList mixed;
    };
    const Case cases[] = {
        {std::nullopt, "52", {QStringLiteral("现金 10 20 10"), QStringLiteral("银行卡 7 7 0"), QStringLiteral("储值卡 5 5 0"), QStringLiteral("复合收款 30 30 0")},
         {QStringLiteral("券 购物券 20"), QStringLiteral("复合收款 现金 10")}},
        {first, "45", {QStringLiteral("现金 10 20 10"), QStringLiteral("储值卡 5 5 0"), QStringLiteral("复合收款 30 30 0")},
         {QStringLiteral("券 购物券 20"), QStringLiteral("复合收款 现金 10")}},
        {second, "7", {QStringLiteral("银行卡 7 7 0")}, {}},
    };
    for (const Case &c : cases) {
        Dataset totals(db), byWay(db), mixed(db);
        const pos::Statement t = pos::takingsTotals(from, to, c.cashier);
        totals.open(t.sql, t.params);
        EXPECT_EQ(moneyOf(totals.value(u"Total")), money(c.total));
        const pos::Statement w = pos::takingsByWay(from, to, c.cashier);
        byWay.open(w.sql, w.params);
        QStringList ways;
        for (int row = 0; row < byWay.rowCount(); ++row) {
            byWay.setCurrentRow(row);
            // Every row of the per-way list carries the same memo text.
            EXPECT_EQ(byWay.value(u"Rmemo").toString(), QStringLiteral("单项收费"));
            ways << QStringLiteral("%1 %2 %3 %4")
                        .arg(byWay.value(u"W_Name").toString(), moneyOf(byWay.value(u"Total")).toPlainString(),
                             moneyOf(byWay.value(u"GathTotal")).toPlainString(), moneyOf(byWay.value(u"ReturnTotal")).toPlainString());
        }
        EXPECT_EQ(ways, c.byWay) << c.total;
        const pos::Statement m = pos::mixedPayments(from, to, c.cashier);
        mixed.open(m.sql, m.params);
        QStringList parts;
        for (int row = 0; row < mixed.rowCount(); ++row) {
            mixed.setCurrentRow(row);
            parts << QStringLiteral("%1 %2 %3").arg(mixed.value(u"RMemo").toString(), mixed.value(u"WName").toString(),
                                                    moneyOf(mixed.value(u"GathMoney")).toPlainString());
        }
        // Sorted here: the engines order Chinese text by their own collations.
        parts.sort();
        QStringList expected = c.mixed;
        expected.sort();
        EXPECT_EQ(parts, expected) << c.total;
    }
}

// Two PCs choosing the POS store at once leave exactly one.
TEST_F(PosTest, TwoPcsChoosingThePosStoreLeaveOne)
{
    // Store 03 already holds the POS flag before either PC chooses.
    db.execute(QStringLiteral("INSERT INTO B_Store (StoreID, S_Name, is_Pos) VALUES ('03', '三店', 1)"));
    const auto autId = [this](const char *store) {
        return db.scalar(QStringLiteral("SELECT Aut_ID FROM B_Store WHERE StoreID = ?"), {QString::fromLatin1(store)}).toInt();
    };
    const int first = autId("01"), second = autId("02");
    std::atomic<bool> otherChose = false;
    std::thread otherPc([&] {
        auto connection = scratch.connectAgain();
        Transaction transaction(*connection);
        // Chooses store 01 inside a transaction held 400 ms after this returns.
        PosSetup(*connection).choosePosStore(first);
        otherChose = true;
        QThread::msleep(400);
        transaction.commit();
    });
    while (!otherChose)
        QThread::msleep(5);
    // Waits for the other's commit; the later choice then clears every other flag, 01 and the
    // earlier 03 alike.
    PosSetup(db).choosePosStore(second);
    otherPc.join();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Store WHERE is_Pos = 1")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT StoreID FROM B_Store WHERE is_Pos = 1")).toString(), QStringLiteral("02"));
}

// A till or cashier is refused by its row as the tills left it, not as a form read it.
TEST_F(PosTest, TillsAndCashiersInUseStay)
{
    PosSetup setup(db);
    struct Case
    {
        int assigned;
        int shift;
        QString refusal;
    };
    // is_Cite set gives MachineAssigned whatever the shift; a shift alone gives MachineInUse;
    // neither removes the till, so the last case deletes T2.
    const Case tills[] = {{1, 5, PosSetup::MachineAssigned}, {0, 5, PosSetup::MachineInUse}, {1, 0, PosSetup::MachineAssigned}, {0, 0, QString()}};
    for (const Case &c : tills) {
        db.execute(QStringLiteral("UPDATE P_Machine SET is_Cite = ?, PAut_ID = ? WHERE M_ID = 'T2'"), {c.assigned, c.shift});
        EXPECT_EQ(setup.removeMachine(QStringLiteral("T2")), c.refusal);
        // The row remains exactly when a refusal was returned.
        EXPECT_EQ(db.exists(QStringLiteral("SELECT 1 FROM P_Machine WHERE M_ID = 'T2'")), !c.refusal.isEmpty());
    }
    // A till that sold is kept by its receipts.
    receipt(QStringLiteral("R1"), "2026-12-05 09:00:00", QStringLiteral("T1"), QStringLiteral("001"), "1");
    try {
        // A till with receipts is refused by the database, not by PosSetup: the delete throws a
        // DbError that deleteErrorMessage turns into RowInUse.
        setup.removeMachine(QStringLiteral("T1"));
        ADD_FAILURE() << "a till with receipts went";
    } catch (const DbError &e) {
        EXPECT_EQ(deleteErrorMessage(e), messages::RowInUse);
    }

    // isClass 1 marks a cashier on shift.
    db.execute(QStringLiteral("INSERT INTO P_Operator (ID, O_Name, isClass) VALUES ('01', '甲', 1), ('02', '乙', 0)"));
    const int onShift = db.scalar(QStringLiteral("SELECT O_ID FROM P_Operator WHERE ID = '01'")).toInt();
    const int free = db.scalar(QStringLiteral("SELECT O_ID FROM P_Operator WHERE ID = '02'")).toInt();
    EXPECT_EQ(setup.removeOperator(onShift), PosSetup::OperatorOnShift);
    EXPECT_EQ(setup.removeOperator(free), QString());
    // Only the cashier on shift remains.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM P_Operator")), 1);
}

// A store manager's row is written with every right and no discount limit, whatever was typed.
TEST_F(PosTest, ManagersHoldEveryRight)
{
    Dataset cashiers(db);
    cashiers.setUpdateTable(QStringLiteral("P_Operator"));
    cashiers.open(QStringLiteral("SELECT * FROM P_Operator"));
    // Both rows are typed with rights 5 and a discount limit of 0.8; only the first is marked as a
    // manager.
    for (const auto &[name, manager] : {std::pair{"店长", 1}, std::pair{"收银", 0}}) {
        cashiers.append();
        cashiers.setValue(u"O_Name", QString::fromUtf8(name));
        cashiers.setValue(u"is_Master", manager);
        cashiers.setValue(u"RightValue", 5);
        cashiers.setValue(u"ZDDiscount", bound("0.8"));
        cashiers.post();
    }
    // Works on the edited dataset before applyUpdates, so the changed values go out with the new
    // rows.
    PosSetup::settleManagers(cashiers);
    cashiers.applyUpdates();
    // Ordered manager first.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT RightValue, ZDDiscount FROM P_Operator ORDER BY is_Master DESC"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), PosSetup::AllRights);
    // A zero limit is what the manager's row holds in place of the typed 0.8.
    EXPECT_TRUE(moneyOf(rows.value(1)).isZero());
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 5);
    EXPECT_EQ(moneyOf(rows.value(1)), money("0.8"));
}
