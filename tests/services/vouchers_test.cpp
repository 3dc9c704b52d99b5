/*
 * Checks that voucher counts come from exact decimal money and that a numbered batch of vouchers
 * is written whole or not at all. Amounts are parsed with Money::parse, and the batch tests work
 * on a scratch database holding two voucher headers.
 */
#include "support/testdatabase.h"

#include "core/money.h"
#include "services/promotions/voucherbook.h"

#include <gtest/gtest.h>

using namespace pk;

TEST(VoucherBook, CountsAreExact)
{
    // One division to check: total and per-voucher amount as decimal text, and the expected whole
    // number of vouchers.
    struct Case
    {
        const char *total;
        const char *per;
        qint64 count;
    };
    // Binary reals give 2 for 0.3 / 0.1.
    const Case cases[] = {{"0.3", "0.1", 3}, {"1000", "50", 20}, {"99.99", "10", 9}, {"0.7", "0.1", 7},
                          {"0", "10", 0},    {"100", "0", 0},    {"-10", "5", 0},   {"5", "10", 0}};
    // Each count is the total divided by the per-voucher amount, rounded down: 99.99 / 10 gives 9.
    // A zero or negative total, a zero amount, or an amount above the total gives 0 rather than an
    // error.
    for (const Case &c : cases)
        EXPECT_EQ(VoucherBook::voucherCount(*Money::parse(QLatin1StringView(c.total)), *Money::parse(QLatin1StringView(c.per))), c.count)
            << c.total << " / " << c.per;
}

TEST(VoucherBook, GeneratesEveryVoucherOrNone)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // Two headers, each for three vouchers of 10.
    db.execute(QStringLiteral("INSERT INTO P_BuyTicket (BT_ID, Total, PerMoney, Amount) VALUES ('001', 30, 10, 3)"));
    db.execute(QStringLiteral("INSERT INTO P_BuyTicket (BT_ID, Total, PerMoney, Amount) VALUES ('002', 30, 10, 3)"));
    VoucherBook book(db);
    const Money ten = *Money::parse(u"10");
    // The prefix is joined to a four-digit serial counting up from 0098. Three vouchers get
    // 20260098, 20260099 and 20260100, hence that maximum.
    ASSERT_TRUE(book.generate(QStringLiteral("001"), QStringLiteral("2026"), QStringLiteral("0098"), 3, ten, QDateTime()));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(TNo) FROM P_BuyTicketDetail")).toString(), QStringLiteral("20260100"));
    // A number already taken refuses the whole second batch.
    EXPECT_THROW(book.generate(QStringLiteral("002"), QStringLiteral("2026"), QStringLiteral("0100"), 3, ten, QDateTime()), DbError);
    EXPECT_FALSE(book.hasVouchers(QStringLiteral("002")));
    // removeBatch drops the batch's vouchers and its header. The header count of 1 left over is
    // batch 002's.
    book.removeBatch(QStringLiteral("001"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM P_BuyTicketDetail")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM P_BuyTicket")).toInt(), 1);
}
