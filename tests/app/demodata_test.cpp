/*
 * Fills a scratch database with the demo data and checks that it obeys the rules the program keeps
 * for members and partners. Ledger rows are replayed per card in insert order to rebuild each
 * balance, and every member's stored balance must equal the result. Points, mobile numbers and
 * vendor and client contacts are then checked row by row.
 */
#include "support/testdatabase.h"

#include "demodata.h"

#include "core/database.h"
#include "core/money.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// An empty optional is tolerated only for the member balance below, which falls back to a default
// Money; every other read dereferences the result.
std::optional<Money> amount(const QVariant &value)
{
    return Money::fromVariant(value);
}

} // namespace

// The demo data hang together as the program would have written them: every ledger row's
// balance follows from the one before, every member's balance and points from the rows.
TEST(DemoData, LedgersAndPointsAddUpAndEveryContactLooksReal)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    fillDemoData(db);

    // Sorting by card, then by the auto-increment id, brings each card's rows in the order they
    // were written.
    QSqlQuery ledger = db.exec(QStringLiteral("SELECT VIP, CMoney, YMoney, M_ID FROM P_VIPMoney ORDER BY VIP, Aut_ID"));
    QHash<QString, Money> balances;
    int rows = 0;
    while (ledger.next()) {
        const QString card = ledger.value(0).toString();
        // A card's first row starts from the default Money that QHash::value returns for an absent
        // key; for example, +100 then -30 must store balances of 100 and then 70.
        const Money after = balances.value(card) + *amount(ledger.value(1));
        EXPECT_EQ(*amount(ledger.value(2)), after) << card.toStdString() << " " << ledger.value(3).toString().toStdString();
        balances[card] = *amount(ledger.value(2));
        ++rows;
    }
    EXPECT_GT(rows, 15);

    QSqlQuery members = db.exec(QStringLiteral("SELECT VIP, YMoney, Record, UseRecord, noUseRecord, V_Mobil FROM P_VIP"));
    // Eleven digits: a leading 1, then a digit from 3 to 9, then nine more digits.
    const QRegularExpression mobile(QStringLiteral("^1[3-9][0-9]{9}$"));
    QSet<QString> mobiles;
    while (members.next()) {
        const QString card = members.value(0).toString();
        SCOPED_TRACE(card.toStdString());
        EXPECT_EQ(amount(members.value(1)).value_or(Money()), balances.value(card));
        // Points earned minus points used must equal the points left.
        EXPECT_EQ(*amount(members.value(2)) - *amount(members.value(3)), *amount(members.value(4)));
        EXPECT_TRUE(mobile.match(members.value(5).toString()).hasMatch()) << members.value(5).toString().toStdString();
        mobiles.insert(members.value(5).toString());
    }
    // The set drops duplicates, so the two counts are equal only if every member's number is
    // distinct.
    EXPECT_EQ(mobiles.size(), db.scalar(QStringLiteral("SELECT COUNT(*) FROM P_VIP")).toInt()) << "no two members share a number";
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT VIP) FROM P_VIPGoodsList")).toInt(), 2) << "both gift exchanges were written";
    EXPECT_GE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT VTID) FROM P_VIP")).toInt(), 5);

    for (const char *sql : {"SELECT V_ID, V_Relator, V_Mobile FROM B_Vendor", "SELECT C_ID, C_Relator, C_Mobile FROM B_Client"}) {
        QSqlQuery partners = db.exec(QString::fromLatin1(sql));
        while (partners.next()) {
            // size() counts UTF-16 units, so a two-character name meets the minimum.
            EXPECT_GE(partners.value(1).toString().size(), 2) << partners.value(0).toString().toStdString();
            EXPECT_TRUE(mobile.match(partners.value(2).toString()).hasMatch()) << partners.value(0).toString().toStdString();
        }
    }
}
