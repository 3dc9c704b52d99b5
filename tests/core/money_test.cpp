/*
 * Checks Money, an exact decimal amount kept as a qint64 count of ten-thousandths (Scale is
 * 10000), and formatNumber, which renders a double or a Money through a display mask. Parsing,
 * products and rounding all work on that count and round halves away from zero, so sums that drift
 * as doubles stay exact. fromVariant reads integers, reals and text, and a Money inside a QVariant
 * converts to double and to text.
 */
#include "core/money.h"
#include "core/numberformat.h"

#include <gtest/gtest.h>

using pk::Money;

TEST(Money, ParsesPlainDecimalTextExactly)
{
    struct Case { const char *text; qint64 units; };
    // Text is rounded to four decimals, halves away from zero: 3.14159 is 31415.9 units, so 31416,
    // and 2.5E-4 is 2.5 units, so 3; the last case is exactly the largest qint64 count.
    const Case cases[] = {
        {"0", 0}, {"12", 120000}, {"-0.5", -5000}, {" 3.14159 ", 31416}, {"0.00005", 1},
        {"-0.00005", -1}, {"+7.1", 71000}, {"1e3", 10000000}, {"2.5E-4", 3}, {"922337203685477.5807", 9223372036854775807LL},
    };
    for (const Case &c : cases) {
        const auto m = Money::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->units(), c.units) << c.text;
    }
    // Refused: empty or blank text, a comma as the decimal point, stray signs or points, and a
    // value whose unit count overflows qint64.
    for (const char *bad : {"", "  ", "abc", "1.2.3", "12,5", "1-2", "99999999999999999999"})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Money, SumsStayExactWhereDoublesDrift)
{
    Money sum;
    double drifting = 0;
    for (int i = 0; i < 1000; ++i) {
        sum += *Money::parse(u"0.1");
        drifting += 0.1;
    }
    EXPECT_EQ(sum, Money::fromUnits(100 * Money::Scale));
    EXPECT_NE(drifting, 100.0);
    // fromDouble rounds to four decimals first, giving 2850 units, so the two-decimal half then
    // rounds up to 0.29.
    EXPECT_EQ(Money::fromDouble(0.285).toString(2), QStringLiteral("0.29")); // 0.285 is 0.28499999... in binary
    EXPECT_EQ(Money::fromDouble(-2.5).rounded(0).toString(0), QStringLiteral("-3"));
    EXPECT_EQ(Money::fromDouble(1234.5).toPlainString(), QStringLiteral("1234.5"));
    EXPECT_EQ(Money::fromUnits(-1).toPlainString(), QStringLiteral("-0.0001"));
    // 50000 units is 5, and 5 × 1.25 is 6.25; toPlainString drops the trailing zeros.
    EXPECT_EQ(Money::fromUnits(50000).multipliedBy(*Money::parse(u"1.25")).toPlainString(), QStringLiteral("6.25"));
}

TEST(Money, ReadsWhatDriversHandBackAndConvertsForGenericCode)
{
    EXPECT_EQ(Money::fromVariant(QVariant(qlonglong(3)))->units(), 30000);
    EXPECT_EQ(Money::fromVariant(QVariant(2.75))->units(), 27500);
    EXPECT_EQ(Money::fromVariant(QVariant(QStringLiteral("12.3400")))->units(), 123400);
    EXPECT_FALSE(Money::fromVariant(QVariant()).has_value());
    const QVariant v = QVariant::fromValue(Money::fromUnits(15000));
    EXPECT_DOUBLE_EQ(v.toDouble(), 1.5);
    EXPECT_EQ(v.toString(), QStringLiteral("1.5"));
}

TEST(NumberFormat, MasksOfTheScreensAndReports)
{
    struct Case { const char *mask; double value; const char *expected; };
    // A mask may have up to three sections split by ';', for positive, negative and zero values,
    // and a negative in its own section shows no minus. Otherwise the minus goes ahead of a prefix
    // such as ￥, and a value that rounds to zero shows none. An all-'#' integer part still shows
    // 0, empty optional decimals drop with their point, quoted text is literal, digits are never
    // cut, and a mask without digits prints as it stands.
    const Case cases[] = {
        {"#0.00", 3.5, "3.50"},
        {"#0.00", 0, "0.00"},
        {"#0.00", -1234.567, "-1234.57"},
        {"￥#.00", 12.345, "￥12.35"},
        {"￥#.00", 0.5, "￥0.50"},
        {"￥#.00", 0.95, "￥0.95"},
        {"￥#.00", 0, "￥0.00"},
        {"￥#.00", -0.05, "-￥0.05"},
        {"#.00", 0, "0.00"},
        {"#.##", 0.004, "0"},
        {"￥#.##", 0.5, "￥0.5"},
        {"#,###.00", 0.3, "0.30"},
        {"￥#.##", 12.3, "￥12.3"},
        {"￥#.##", 12, "￥12"},
        {"￥#.#", 7.25, "￥7.3"},
        {"00000", 42, "00042"},
        {"0000", 123456, "123456"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -0.004, "0.00"},
        {"0.00;(0.00);零", -5, "(5.00)"},
        {"0.00;(0.00);零", 0, "零"},
        {"'数量:'0", 3, "数量:3"},
        {"*******", 99.5, "*******"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pk::formatNumber(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected)) << c.mask << " " << c.value;
    // 22850 units is exactly 2.285, which the Money overload rounds half away from zero to 2.29.
    EXPECT_EQ(pk::formatNumber(QStringLiteral("#0.00"), Money::fromUnits(22850)), QStringLiteral("2.29"));
    EXPECT_EQ(pk::formatNumber(QStringLiteral("￥#.00"), Money::fromUnits(9500)), QStringLiteral("￥0.95"));
}

TEST(Money, ProductsAreExactAndRoundHalfAwayFromZero)
{
    struct Case
    {
        const char *amount;
        const char *factor;
        const char *product;
    };
    // In binary reals 2.675 * 1 is 2.67499999...; 0.285 * 10 and 1.005 * 1.5 drift the same way.
    const Case cases[] = {{"2.675", "1", "2.675"},  {"1.005", "1.5", "1.5075"}, {"3.3333", "0.5", "1.6667"},
                          {"-3.3333", "0.5", "-1.6667"}, {"12.5", "1.25", "15.625"}, {"99999999.9999", "100", "9999999999.99"}};
    // The product keeps four decimals: 3.3333 × 0.5 is 1.66665, which rounds to 1.6667, or to
    // -1.6667 for the negative amount, while 12.5 × 1.25 is 15.625 and needs no rounding.
    for (const Case &c : cases)
        EXPECT_EQ(Money::parse(QLatin1StringView(c.amount))->multipliedBy(*Money::parse(QLatin1StringView(c.factor))),
                  *Money::parse(QLatin1StringView(c.product)))
            << c.amount << " x " << c.factor;
}
