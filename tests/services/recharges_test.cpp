// Stored-value recharges: the balance the database keeps from the ledger, the bonus rules,
// batches written all or nothing, and two PCs recharging one card at the same moment.

#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/transaction.h"
#include "services/members/rechargedesk.h"
#include "services/members/recharges.h"

#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Dereferences the parsed optional without a check, so every literal passed here must be text that
// Money::parse accepts.
Money m(const char *text)
{
    return *Money::parse(QLatin1StringView(text));
}

// Reads the balance column kept on the member row, which the first test shows following the
// member's newest ledger row rather than being set by the recharge code.
std::optional<Money> balanceOf(Database &db, const QString &number)
{
    return Money::fromVariant(db.scalar(QStringLiteral("SELECT YMoney FROM P_VIP WHERE VIP = ?"), {number}));
}

// Adds a stored-value card in use, named after its number; an empty serial is written as NULL in
// CCIP, so the card-check test can tell a card with no serial from one with a serial.
void addMember(Database &db, const QString &number, const QString &serial = {})
{
    db.execute(QStringLiteral("INSERT INTO P_VIP (VIP, VType, V_Name, UseState, CCIP) VALUES (?, '储值卡', ?, '使用中', ?)"),
               {number, number, serial.isEmpty() ? QVariant() : QVariant(serial)});
}

// A bonus rule: an amount that reaches CMoney earns SMoney on top.
void addRule(Database &db, const QString &title, const char *from, const char *bonus)
{
    db.execute(QStringLiteral("INSERT INTO P_VIPMoneyCL (CLName, CMoney, SMoney) VALUES (?, ?, ?)"),
               {title, QVariant::fromValue(m(from)), QVariant::fromValue(m(bonus))});
}

// A row written the way the tills write theirs.
void addTillRow(Database &db, const QString &number, const char *amount, const char *balance)
{
    // The caller supplies the balance as well as the amount, so this row sets the member's balance
    // directly, with nothing computed from earlier rows.
    db.execute(QStringLiteral("INSERT INTO P_VIPMoney (VIP, CZTT, CMoney, YMoney) VALUES (?, '消费', ?, ?)"),
               {number, QVariant::fromValue(m(amount)), QVariant::fromValue(m(balance))});
}

// Field order matches the column order that ledgerOf selects, which the brace initialisation there
// relies on.
struct LedgerRow
{
    QString mId, kind, xfid, remark;
    Money amount, balance;
};

// Rows come back in Aut_ID order, the same order the database uses to pick the newest row; a money
// column that cannot be read becomes zero instead of failing.
QList<LedgerRow> ledgerOf(Database &db, const QString &number)
{
    QList<LedgerRow> rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT M_ID, CZTT, XFID, Remark, CMoney, YMoney FROM P_VIPMoney WHERE VIP = ? ORDER BY Aut_ID"),
                          {number});
    while (q.next())
        rows << LedgerRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          Money::fromVariant(q.value(4)).value_or(Money()), Money::fromVariant(q.value(5)).value_or(Money())};
    return rows;
}

// One fixed place and one fixed moment go to every recharge, so voucher numbers and place columns
// can be compared exactly.
const LedgerPlace Place{QStringLiteral("02"), QStringLiteral("二店"), QStringLiteral("王五")};
const QDateTime At(QDate(2026, 3, 4), QTime(10, 11, 12));

} // namespace

// 802 gets a balance but no ledger rows, so its 7 shows that ledger writes for 801 leave other
// members alone. For 801, the rows 100 and then 69.5 leave 69.5.
TEST(LedgerBalance, TheMembersBalanceIsItsNewestLedgerRowWhoeverWritesIt)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    addMember(db, QStringLiteral("801"));
    addMember(db, QStringLiteral("802"));
    db.execute(QStringLiteral("UPDATE P_VIP SET YMoney = ? WHERE VIP = '802'"), {QVariant::fromValue(m("7"))});

    addTillRow(db, QStringLiteral("801"), "100", "100");
    addTillRow(db, QStringLiteral("801"), "-30.5", "69.5");
    EXPECT_EQ(balanceOf(db, QStringLiteral("801")), m("69.5"));
    EXPECT_EQ(balanceOf(db, QStringLiteral("802")), m("7")) << "another member's balance stays";

    // A row given an older number than the newest is history, not the balance.
    const int newest = db.scalar(QStringLiteral("SELECT MAX(Aut_ID) FROM P_VIPMoney")).toInt();
    // Inserted with the highest Aut_ID, this row would be the newest. The next statement renumbers
    // it below every other row, so the balance must go back to 69.5, which means renumbering alone
    // moves the balance.
    db.execute(QStringLiteral("INSERT INTO P_VIPMoney (Aut_ID, VIP, CMoney, YMoney) VALUES (?, '801', 1, 999)"), {newest + 100});
    db.execute(QStringLiteral("UPDATE P_VIPMoney SET Aut_ID = ? WHERE YMoney = ?"), {newest - 1000, QVariant::fromValue(m("999"))});
    EXPECT_EQ(balanceOf(db, QStringLiteral("801")), m("69.5")) << "renumbered as the oldest row";

    db.execute(QStringLiteral("UPDATE P_VIPMoney SET YMoney = ? WHERE Aut_ID = ?"), {QVariant::fromValue(m("70")), newest});
    EXPECT_EQ(balanceOf(db, QStringLiteral("801")), m("70")) << "the newest row corrected";
    // After the 69.5 row is deleted, the newest row left is the first till row (100), because the
    // 999 row now sorts oldest.
    db.execute(QStringLiteral("DELETE FROM P_VIPMoney WHERE Aut_ID = ?"), {newest});
    EXPECT_EQ(balanceOf(db, QStringLiteral("801")), m("100")) << "the newest row removed";
    // The 100 row replaces the 7 that was set by hand on 802, and 801 is left with only its 999
    // row.
    db.execute(QStringLiteral("UPDATE P_VIPMoney SET VIP = '802' WHERE VIP = '801' AND YMoney = ?"), {QVariant::fromValue(m("100"))});
    EXPECT_EQ(balanceOf(db, QStringLiteral("802")), m("100")) << "a row moved to another card";
    EXPECT_EQ(balanceOf(db, QStringLiteral("801")), m("999")) << "the card it left has its remaining row";
}

// Rules are inserted in list order, and the newest rule that the amount reaches wins. In "rules
// entered the other way", 100 reaches both rules, but 50→5 was added last, so the bonus is 5, not
// 10.
TEST(Recharges, TheNewestRuleThatTheAmountReachesGivesTheBonus)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<const char *, const char *>> rules; // amount, bonus, oldest first
        const char *amount;
        const char *bonus; // nullptr: none
    };
    const Case cases[] = {
        {"growing rules", {{"50", "5"}, {"100", "10"}}, "100", "10"},
        {"rules entered the other way", {{"100", "10"}, {"50", "5"}}, "100", "5"},
        {"between two rules", {{"50", "5"}, {"100", "10"}}, "99.99", "5"},
        {"below every rule", {{"50", "5"}, {"100", "10"}}, "49.99", nullptr},
        {"no rules", {}, "100", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh database, so rules and ledger rows from one case never reach the
        // next.
        test::ScratchDatabase scratch;
        Database &db = scratch.db();
        addMember(db, QStringLiteral("801"), QStringLiteral("S801"));
        // A starting balance of 20 makes before nonzero, so after has to add on to it. For
        // "growing rules": 20 + 100 + 10 = 130.
        addTillRow(db, QStringLiteral("801"), "20", "20");
        for (const auto &[from, bonus] : c.rules)
            addRule(db, QStringLiteral("满%1送").arg(QLatin1StringView(from)), from, bonus);

        Recharges recharges(db);
        const Recharges::Single single = recharges.rechargeOne(QStringLiteral("801"), m(c.amount), QStringLiteral("现金"), At, Place);
        ASSERT_EQ(single.status, Recharges::Status::Done);
        const Recharges::Recharge *done = &single.recharge;
        const Money bonus = c.bonus ? m(c.bonus) : Money();
        EXPECT_EQ(done->before, m("20"));
        EXPECT_EQ(done->after, m("20") + m(c.amount) + bonus);
        EXPECT_EQ(balanceOf(db, QStringLiteral("801")), done->after);
        EXPECT_EQ(done->bonus.has_value(), c.bonus != nullptr);

        const QList<LedgerRow> rows = ledgerOf(db, QStringLiteral("801"));
        // The till row, then the recharge row, then a bonus row only when a rule applied.
        ASSERT_EQ(rows.size(), c.bonus ? 3 : 2);
        // The voucher number is the given moment written as digits. The bonus row appends "-1" and
        // points back to the recharge through XFID.
        EXPECT_EQ(rows[1].mId, QStringLiteral("20260304101112"));
        EXPECT_EQ(rows[1].kind, QStringLiteral("充值"));
        EXPECT_EQ(rows[1].remark, QStringLiteral("现金"));
        EXPECT_EQ(rows[1].amount, m(c.amount));
        // The recharge row's balance leaves the bonus out; only the bonus row's balance equals
        // after.
        EXPECT_EQ(rows[1].balance, m("20") + m(c.amount));
        if (c.bonus) {
            EXPECT_EQ(rows[2].mId, QStringLiteral("20260304101112-1"));
            EXPECT_EQ(rows[2].kind, done->bonus->title);
            EXPECT_EQ(rows[2].xfid, QStringLiteral("20260304101112"));
            EXPECT_EQ(rows[2].remark, QStringLiteral("充值赠送"));
            EXPECT_EQ(rows[2].amount, bonus);
            EXPECT_EQ(rows[2].balance, done->after);
        }
    }
}

TEST(Recharges, EveryRowCarriesTheMemberThePlaceAndTheMoment)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    addMember(db, QStringLiteral("801"), QStringLiteral("S801"));
    addRule(db, QStringLiteral("满50送"), "50", "5");
    Recharges recharges(db);
    ASSERT_EQ(recharges.rechargeOne(QStringLiteral("801"), m("50"), QString(), At, Place).status, Recharges::Status::Done);
    // Both rows (the recharge, plus the bonus because 50 reaches the rule) carry the card serial
    // and the place's id, name and operator.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney WHERE VIP = '801' AND CCIP = 'S801' AND F_ID = '02' "
                                       "AND F_Name = '二店' AND Operator = '王五'"))
                  .toInt(),
              2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MIN(MDate) FROM P_VIPMoney")).toDateTime(), At);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(MDate) FROM P_VIPMoney")).toDateTime(), At);
    // The member has no ledger rows, so the balance starts at zero: 0 + 50 + 5.
    EXPECT_EQ(balanceOf(db, QStringLiteral("801")), m("55")) << "a member without a balance starts from none";

    // An unknown number returns NoMember, and the row count stays 2, so nothing was written.
    EXPECT_EQ(recharges.rechargeOne(QStringLiteral("899"), m("50"), QString(), At, Place).status, Recharges::Status::NoMember);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney")).toInt(), 2);
}

TEST(Recharges, TheCardReadMustStillBeTheMembersWhenItsRowIsLocked)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    addMember(db, QStringLiteral("801"), QStringLiteral("S801"));
    Recharges recharges(db);
    // S700 is not the serial stored for 801, so the recharge is refused as CardChanged and writes
    // no row.
    EXPECT_EQ(recharges.rechargeOne(QStringLiteral("801"), m("50"), QString(), At, Place, QStringLiteral("S700")).status,
              Recharges::Status::CardChanged);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney")).toInt(), 0);
    const Recharges::Single done = recharges.rechargeOne(QStringLiteral("801"), m("50"), QString(), At, Place, QStringLiteral("S801"));
    EXPECT_EQ(done.status, Recharges::Status::Done);
    EXPECT_EQ(done.recharge.after, m("50"));
}

TEST(Recharges, ABatchNumbersItsVouchersAndWritesAllOrNothing)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    for (const char *number : {"801", "802", "803"})
        addMember(db, QLatin1StringView(number));
    // 802 starts at 12.34, so its result shows the batch adding on to an existing balance.
    addTillRow(db, QStringLiteral("802"), "12.34", "12.34");
    addRule(db, QStringLiteral("满100送"), "100", "10");
    Recharges recharges(db);

    // A missing member late in the list: the rows already written for the others go too.
    const Recharges::Batch refused = recharges.rechargeMany({QStringLiteral("803"), QStringLiteral("801"), QStringLiteral("899")}, m("100"),
                                                            QString(), At, Place);
    // The refusal names the first missing number, and the count of 1 (the till row only) shows
    // that the rows for 803 and 801 were not kept.
    EXPECT_EQ(refused.missingNumber, QStringLiteral("899"));
    EXPECT_TRUE(refused.recharges.isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney")).toInt(), 1);
    EXPECT_EQ(balanceOf(db, QStringLiteral("801")), Money());

    const Recharges::Batch done
        = recharges.rechargeMany({QStringLiteral("803"), QStringLiteral("802"), QStringLiteral("801")}, m("100"), QString(), At, Place);
    EXPECT_TRUE(done.missingNumber.isEmpty());
    ASSERT_EQ(done.recharges.size(), 3);
    EXPECT_EQ(balanceOf(db, QStringLiteral("802")), m("122.34"));
    EXPECT_EQ(balanceOf(db, QStringLiteral("801")), m("110"));
    const QList<LedgerRow> second = ledgerOf(db, QStringLiteral("802"));
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(second[1].mId, QStringLiteral("20260304101112-2")) << "numbered in list order";
    EXPECT_EQ(second[1].balance, m("112.34"));
    // A batch bonus row appends "-1" to its member's suffixed number, but its XFID is the bare
    // batch number.
    EXPECT_EQ(second[2].mId, QStringLiteral("20260304101112-2-1"));
    EXPECT_EQ(second[2].xfid, QStringLiteral("20260304101112"));
    EXPECT_EQ(ledgerOf(db, QStringLiteral("803")).first().mId, QStringLiteral("20260304101112-1"));
}

// Both PCs recharge the card many times at once; every amount must count and every row's
// balance must follow from the row before it.
TEST(Recharges, TwoPcsRechargingOneCardAtOnceLoseNothing)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    addMember(db, QStringLiteral("801"));
    addRule(db, QStringLiteral("满10送"), "10", "1");
    constexpr int Rounds = 25;

    std::atomic<bool> go = false;
    std::atomic<int> failures = 0;
    auto pc = [&](const char *amount) {
        // Each thread opens its own connection, so the two recharges meet only in the database, as
        // two PCs would.
        auto own = scratch.connectAgain();
        Recharges recharges(*own);
        // Both threads spin until go is set, so their rounds overlap instead of running one after
        // the other.
        while (!go)
            QThread::yieldCurrentThread();
        for (int i = 0; i < Rounds; ++i) {
            try {
                // Any status other than Done, and any DbError, counts as a failure. The test
                // expects none, so a clash must neither refuse a recharge nor throw.
                if (recharges.rechargeOne(QStringLiteral("801"), m(amount), QString(), At, Place).status != Recharges::Status::Done)
                    ++failures;
            } catch (const DbError &) {
                ++failures;
            }
        }
    };
    std::thread first(pc, "10");
    std::thread second(pc, "1");
    go = true;
    first.join();
    second.join();

    EXPECT_EQ(failures, 0);
    const QList<LedgerRow> rows = ledgerOf(db, QStringLiteral("801"));
    // Each 10 recharge reaches the 10→1 rule and writes two rows; each 1 recharge writes one row:
    // 25 × 2 + 25 = 75.
    ASSERT_EQ(rows.size(), Rounds * 3);
    Money balance;
    // Walking the rows in Aut_ID order, each balance must equal the running sum of amounts. If two
    // recharges had read the same before, the chain would break at the second of them.
    for (const LedgerRow &row : rows) {
        balance += row.amount;
        ASSERT_EQ(row.balance, balance) << "the chain breaks at " << row.mId.toStdString();
    }
    EXPECT_EQ(balance, m("11") * Rounds + m("1") * Rounds);
    EXPECT_EQ(balanceOf(db, QStringLiteral("801")), balance);
}

TEST(Recharges, TheReceiptListsTheRechargeAndItsBonusLineByLine)
{
    // after is given as 200.005, not 90 + 100 + 10, so the last line shows that the receipt prints
    // the stored after rounded to two places (200.01) and does not recompute it.
    Recharges::Recharge recharge{QStringLiteral("801"), QString(), QStringLiteral("20260304101112"), m("90"), m("100"),
                                 BonusRule{QStringLiteral("满100送10"), m("100"), m("10")}, m("200.005")};
    // Lines are separated by a bare \r. The bonus line takes the voucher number plus "-1".
    EXPECT_EQ(Recharges::receiptContent(recharge, QDate(2026, 3, 4)),
              QStringLiteral("卡号: 801\r时间: 2026-03-04\r原来金额: 90.00\r------------------------\r编号: 20260304101112\r充值金额: 100.00\r"
                             "编号: 20260304101112-1\r充值赠送: 10.00\r------------------------\r卡内金额: 200.01\r"));
    recharge.bonus.reset();
    EXPECT_EQ(Recharges::receiptContent(recharge, QDate(2026, 3, 4)),
              QStringLiteral("卡号: 801\r时间: 2026-03-04\r原来金额: 90.00\r------------------------\r编号: 20260304101112\r充值金额: 100.00\r"
                             "------------------------\r卡内金额: 200.01\r"))
        << "no bonus: no bonus lines";
}

// A rule changed and left for another row is posted but not written; deleting the other
// row, which a second PC deleted meanwhile, is refused and must not take that change along.
TEST(BonusRules, ARefusedDeleteKeepsTheChangesOfOtherRows)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    addRule(db, QStringLiteral("满五十送五"), "50", "5");
    addRule(db, QStringLiteral("满百送十"), "100", "10");
    // Opening the book fills the dataset with both rules. Editing the first row and moving on
    // leaves that edit as a cached update.
    Dataset rules(db);
    BonusRuleBook book(db);
    book.open(rules);
    ASSERT_EQ(rules.rowCount(), 2);
    rules.first();
    rules.setValue(u"SMoney", QVariant::fromValue(m("6")));
    rules.next();
    ASSERT_TRUE(rules.hasCachedUpdates());

    scratch.connectAgain()->execute(QStringLiteral("DELETE FROM P_VIPMoneyCL WHERE CLName = '满百送十'"));
    // The second rule was already deleted on another connection, so removing it from the dataset
    // throws.
    EXPECT_THROW(book.removeCurrent(rules), DbError);

    // Both rows stay in the dataset. The first rule's new 6 is in the database and still shown in
    // the dataset, so the failed delete neither undid nor dropped it.
    EXPECT_EQ(rules.rowCount(), 2);
    EXPECT_EQ(Money::fromVariant(db.scalar(QStringLiteral("SELECT SMoney FROM P_VIPMoneyCL WHERE CLName = '满五十送五'"))), m("6"));
    rules.first();
    EXPECT_EQ(Money::fromVariant(rules.value(u"SMoney")), m("6"));
}
