/*
 * Tests two small services. PartnerBook tells whether a partner row still has an open amount in
 * the columns it was given. AutoIdService proposes the next code segment under a prefix and
 * remembers numbers already used.
 */
#include "support/testdatabase.h"

#include "services/codes/autoid.h"
#include "services/partners/partnerbook.h"

#include <gtest/gtest.h>

using namespace pk;

TEST(PartnerBook, OpenAmountsOfTheRowAloneKeepItFromGoing)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("INSERT INTO B_ClientType (TypeID, T_Name) VALUES ('01', '零售客户')"));
    db.execute(QStringLiteral("INSERT INTO B_Client (C_ID, C_Name, TypeID, C_BeforePay, C_AlearPay, C_FactPay) VALUES "
                              "('C1', '甲', '01', 0, 0, 0), ('C2', '乙', '01', 0, 0.01, 0), ('C3', '丙', '01', NULL, NULL, NULL)"));
    // The columns listed are the ones whose amounts count as open.
    const PartnerBook clients(db, QStringLiteral("B_Client"), {QStringLiteral("C_AlearPay"), QStringLiteral("C_FactPay"), QStringLiteral("C_BeforePay")});
    auto idOf = [&db](const char *code) {
        return db.scalar(QStringLiteral("SELECT Aut_ID FROM B_Client WHERE C_ID = ?"), {QString::fromLatin1(code)}).toInt();
    };
    EXPECT_FALSE(clients.hasOpenAmounts(idOf("C1")));
    // C2's only amount is 0.01 in C_AlearPay.
    EXPECT_TRUE(clients.hasOpenAmounts(idOf("C2"))) << "a cent is still open";
    EXPECT_FALSE(clients.hasOpenAmounts(idOf("C3"))) << "nothing recorded is nothing open";
}

TEST(AutoIdService, SegmentsCountOnlyCodesOfTheirLength)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES "
                              "('0001', '食品', 1, '10'), ('00010001', '饮料', 2, '1001'), ('0002', '日化', 1, '30'), ('00020001', '洗护', 2, '3002')"));
    const AutoIdService codes(db);
    struct Case
    {
        const char *prefix;
        const char *expected;
    };
    // The top level takes the next two-digit number (not 3003); under a type, its number and two digits.
    for (const Case c : {Case{"", "31"}, Case{"10", "1002"}, Case{"30", "3003"}, Case{"20", "2001"}})
        EXPECT_EQ(codes.proposeSegment(QStringLiteral("B_GoodsType"), QStringLiteral("tNo"), QString::fromLatin1(c.prefix), 2),
                  QString::fromLatin1(c.expected))
            << c.prefix;
    // A number saved once is not proposed again, even after its row went.
    codes.markUsed(QStringLiteral("B_GoodsType"), QStringLiteral("tNo"), QStringLiteral("31"));
    // markUsed recorded 31 without any row holding it, so the next proposal moves on to 32.
    EXPECT_EQ(codes.proposeSegment(QStringLiteral("B_GoodsType"), QStringLiteral("tNo"), QString(), 2), QStringLiteral("32"));
}
