/*
 * Exercises host services against a scratch database: the Chinese capital spelling of money
 * amounts, proposing and marking automatic codes, user rights and their messages, login lockout
 * and password hashing, duplicate-name and branch checks, and the settings record. Each fixture
 * test gets a fresh ScratchDatabase and a TestHost over it. The host records every message box in
 * boxes, and the tests read them to check texts, titles and counts. Calls that take a flag to show
 * a message are checked both for their result and for whether a box was added.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "host/accoption.h"
#include "host/moneytocase.h"
#include "host/users.h"

#include <gtest/gtest.h>

using namespace pk;

TEST(MoneyToCase, ChineseCapitalAmounts)
{
    // Amounts are plain text so that Money::parse does the parsing and rounding; the expected
    // words are UTF-16 literals.
    struct Case { const char *amount; const char16_t *capital; };
    // The cases cover zeros. A run of zero digits inside a number reads as one 零 (1001 gives
    // 壹仟零壹). A zero jiao before a fen adds 零 (10.05). No cents gives 整. A gap across the 万 group
    // reads as one 零 (100000001 gives 壹亿零壹元整).
    const Case cases[] = {
        {"0", u"零元整"},
        {"1234.56", u"壹仟贰佰叁拾肆元伍角陆分"},
        {"1000", u"壹仟元整"},
        {"10.05", u"壹拾元零伍分"},
        {"10.5", u"壹拾元伍角"},
        {"0.56", u"伍角陆分"},
        {"0.06", u"陆分"},
        {"1010", u"壹仟零壹拾元整"},
        {"1001", u"壹仟零壹元整"},
        {"100000", u"壹拾万元整"},
        {"10010000", u"壹仟零壹万元整"},
        {"100000001", u"壹亿零壹元整"},
        {"120030000.4", u"壹亿贰仟零叁万元肆角"},
        {"-5", u"负伍元整"},
        {"99.999", u"壹佰元整"}, // rounded to the fen first
    };
    // The parse result is dereferenced directly, so every amount in the table must parse.
    for (const Case &c : cases)
        EXPECT_EQ(moneyToCapital(*Money::parse(QString::fromLatin1(c.amount))), QString::fromUtf16(c.capital)) << c.amount;
}

// Members are built in declaration order: db refers into scratch and host is built over db, so
// scratch must come first.
class HostServicesTest : public ::testing::Test
{
protected:
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    test::TestHost host{db};
};

TEST_F(HostServicesTest, CodesAreNeverProposedTwiceOnceUsed)
{
    // With no rows, the first proposal at width 3 is 001.
    EXPECT_EQ(host.getAutoID(QStringLiteral("B_ClientType"), QStringLiteral("TypeID"), QString(), false, 3), QStringLiteral("001"));
    db.execute(QStringLiteral("INSERT INTO B_ClientType (TypeID, T_Name) VALUES ('001', '零售'), ('007', '批发'), ('A01', '其他')"));
    // The proposal is one past the highest numeric code, padded to three digits: 007 gives 008.
    // The non-numeric A01 does not change it.
    EXPECT_EQ(host.getAutoID(QStringLiteral("B_ClientType"), QStringLiteral("TypeID"), QString(), false, 3), QStringLiteral("008"));

    // A true fourth argument marks the given code as used instead of proposing one.
    host.getAutoID(QStringLiteral("B_ClientType"), QStringLiteral("TypeID"), QStringLiteral("008"), true, 3);
    host.getAutoID(QStringLiteral("B_ClientType"), QStringLiteral("TypeID"), QStringLiteral("008"), true, 3); // twice is harmless
    EXPECT_EQ(host.getAutoID(QStringLiteral("B_ClientType"), QStringLiteral("TypeID"), QString(), false, 3), QStringLiteral("009"))
        << "a code marked used stays used although no row holds it";

    // Goods codes begin with the auxiliary number of their type and have nine characters.
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum, tNo) VALUES ('0001', '饮料', 1, '10')"));
    // Type 0001 has tNo 10, and the width is 9, so the code is 10 followed by seven digits: 10 and
    // 0000001 give 100000001.
    EXPECT_EQ(host.getAutoID(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), QStringLiteral("0001"), false, 9), QStringLiteral("100000001"));
    // A goods code is marked as the code and the type's auxiliary number joined by @.
    host.getAutoID(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), QStringLiteral("100000001@10"), true, 9);
    EXPECT_EQ(host.getAutoID(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), QStringLiteral("0001"), false, 9), QStringLiteral("100000002"));
    AccOption option = host.accOption();
    // With GoodsCodeOption 1 there is no type prefix, so the number fills all nine characters:
    // 000000001.
    option.setValue(QStringLiteral("GoodsCodeOption"), 1);
    host.setAccOption(option);
    EXPECT_EQ(host.getAutoID(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), QStringLiteral("0001"), false, 9), QStringLiteral("000000001"));

    // A number that outgrows its width keeps counting.
    db.execute(QStringLiteral("INSERT INTO B_VendorType (TypeID, V_Name) VALUES ('999', '满')"));
    // After 999 at width 3 the proposal is 1000; it neither wraps nor fails.
    EXPECT_EQ(host.getAutoID(QStringLiteral("B_VendorType"), QStringLiteral("TypeID"), QString(), false, 3), QStringLiteral("1000"));
    // A table that does not exist throws DbError.
    EXPECT_THROW(host.getAutoID(QStringLiteral("B_Nothing"), QStringLiteral("X"), QString(), false, 3), DbError);
}

TEST_F(HostServicesTest, TwoProgramsMarkingOneCodeLeaveOneMark)
{
    // A second connection to the same scratch database, with its own host, marks the same store
    // code that this host marks.
    auto otherPc = scratch.connectAgain();
    test::TestHost other(*otherPc);
    host.getAutoID(QStringLiteral("B_Store"), QStringLiteral("StoreID"), QStringLiteral("05"), true, 3);
    other.getAutoID(QStringLiteral("B_Store"), QStringLiteral("StoreID"), QStringLiteral("05"), true, 3);
    setHost(&host);
    // Only one Dit_AutoID row for code 05 remains after both marks.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Dit_AutoID WHERE Code = '05'")).toInt(), 1);
}

TEST_F(HostServicesTest, RightsComeFromTheUsersTables)
{
    UserStore users(db);
    const int clerk = users.createUser(QStringLiteral("clerk"), QStringLiteral("secret-1"), false);
    // The clerk gets Add and Save on the bank form and no rights row for the store form.
    users.setRights(clerk, QStringLiteral("TFBaseDEditBank"), right::Add | right::Save);
    DatabaseHost &base = host;
    host.setUser(*users.user(clerk));
    host.setFormCaptions({{QStringLiteral("TFBaseDEditStore"), QStringLiteral("仓库资料")}});

    // The test host's own rights table stands aside for this test: ask the database host.
    int rights = 0;
    // The qualified call runs DatabaseHost's own checkRight, bypassing any TestHost override. It
    // returns false when the form may be used and writes the user's rights to the out parameter,
    // Add | Save here.
    EXPECT_FALSE(base.DatabaseHost::checkRight(QStringLiteral("TFBaseDEditBank"), rights));
    EXPECT_EQ(rights, right::Add | right::Save);
    // True means refused. The one box names the form by the caption given through setFormCaptions.
    EXPECT_TRUE(base.DatabaseHost::checkRight(QStringLiteral("TFBaseDEditStore"), rights));
    ASSERT_EQ(host.boxes.size(), 1);
    EXPECT_EQ(host.boxes.first().text, QStringLiteral("您没有使用【仓库资料】的权限，请与系统管理员联系！"));

    // The navigator asks the same question without a message.
    EXPECT_TRUE(host.mayOpen(QStringLiteral("TFBaseDEditBank")));
    // mayOpen answers in the opposite sense to checkRight and adds no box, as the unchanged count
    // shows.
    EXPECT_FALSE(host.mayOpen(QStringLiteral("TFBaseDEditStore")));
    EXPECT_EQ(host.boxes.size(), 1);

    // CheckUse returns false when the right is held, as Save is. For Delete, which is not held, it
    // returns true, and adds a box only when the third argument is true.
    EXPECT_FALSE(host.CheckUse(right::Save, rights, true));
    EXPECT_TRUE(host.CheckUse(right::Delete, rights, false));
    EXPECT_EQ(host.boxes.size(), 1) << "no message unless asked";
    EXPECT_TRUE(host.CheckUse(right::Delete, rights, true));
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("您没有此项操作的权限！"));
    EXPECT_EQ(host.boxes.last().title, QStringLiteral("提示"));

    const int admin = users.createUser(QStringLiteral("boss"), QStringLiteral("secret-2"), true);
    host.setUser(*users.user(admin));
    // An administrator gets right::All for any form, including one with no rights row.
    EXPECT_FALSE(base.DatabaseHost::checkRight(QStringLiteral("TFBaseDEditStore"), rights));
    EXPECT_EQ(rights, right::All);
    EXPECT_TRUE(host.mayOpen(QStringLiteral("TFBaseDEditStore")));
}

TEST_F(HostServicesTest, LoginPausesAfterRepeatedFailures)
{
    UserStore users(db);
    users.createUser(QStringLiteral("clerk"), QStringLiteral("right-one"), false);
    // A fixed start time makes the lockout independent of the clock.
    const QDateTime t0(QDate(2026, 12, 12), QTime(10, 0));
    using Outcome = UserStore::LoginOutcome;
    // An unknown user name is refused just as a wrong password is.
    EXPECT_EQ(users.login(QStringLiteral("nobody"), QStringLiteral("x"), t0).outcome, Outcome::Refused);
    EXPECT_EQ(users.login(QStringLiteral("clerk"), QStringLiteral("wrong"), t0).outcome, Outcome::Refused);
    EXPECT_EQ(users.login(QStringLiteral("clerk"), QStringLiteral("wrong"), t0).outcome, Outcome::Refused);
    EXPECT_EQ(users.login(QStringLiteral("clerk"), QStringLiteral("wrong"), t0).outcome, Outcome::Refused);
    // After three wrong passwords, a login 10 seconds later is locked even with the right
    // password. One at 31 seconds is accepted, so the pause ends after 10 and by 31 seconds.
    const UserStore::Login locked = users.login(QStringLiteral("clerk"), QStringLiteral("right-one"), t0.addSecs(10));
    EXPECT_EQ(locked.outcome, Outcome::Locked) << "even the right password waits";
    EXPECT_GT(locked.secondsToWait, 0);
    EXPECT_EQ(users.login(QStringLiteral("clerk"), QStringLiteral("right-one"), t0.addSecs(31)).outcome, Outcome::Accepted);
    EXPECT_EQ(users.login(QStringLiteral("clerk"), QStringLiteral("wrong"), t0.addSecs(32)).outcome, Outcome::Refused)
        << "a success starts the count again";
    EXPECT_EQ(users.login(QStringLiteral("clerk"), QStringLiteral("right-one"), t0.addSecs(33)).outcome, Outcome::Accepted);

    // The stored hash must not contain the plain password.
    const QString stored = db.scalar(QStringLiteral("SELECT PassHash FROM Dit_User WHERE UserName = 'clerk'")).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("right-one")));
    // Two hashes of one password differ, yet each verifies. Text that is not a hash verifies as
    // false.
    EXPECT_NE(password::hash(QStringLiteral("same")), password::hash(QStringLiteral("same"))) << "salted";
    EXPECT_TRUE(password::verify(QStringLiteral("same"), password::hash(QStringLiteral("same"))));
    EXPECT_FALSE(password::verify(QStringLiteral("same"), QStringLiteral("garbage")));
}

TEST_F(HostServicesTest, NamesTakenAndBranchPermissions)
{
    db.execute(QStringLiteral("INSERT INTO B_ClientType (TypeID, T_Name) VALUES ('001', '零售')"));
    db.execute(QStringLiteral("INSERT INTO B_Client (C_ID, C_Name, TypeID) VALUES ('C1', '张三', '001')"));
    // Aut_ID is the row's own number, filled in by the database on insert.
    const int id = db.scalar(QStringLiteral("SELECT Aut_ID FROM B_Client")).toInt();
    // checkExist returns true when a row other than the given Aut_ID already holds the name, and
    // its message uses the caption passed in. Passing the row's own Aut_ID, as when editing it,
    // excludes that row.
    EXPECT_TRUE(host.checkExist(QStringLiteral("B_Client"), QStringLiteral("C_Name"), QStringLiteral("张三"), QStringLiteral("客户简称"), 0));
    EXPECT_EQ(host.boxes.last().text, QStringLiteral("客户简称【张三】已经存在，请重新输入！"));
    EXPECT_FALSE(host.checkExist(QStringLiteral("B_Client"), QStringLiteral("C_Name"), QStringLiteral("张三"), QStringLiteral("客户简称"), id));
    EXPECT_FALSE(host.checkExist(QStringLiteral("B_Client"), QStringLiteral("C_Name"), QStringLiteral("李四"), QStringLiteral("客户简称"), 0));

    // checkFDRight returns false when the action is allowed.
    EXPECT_FALSE(host.checkFDRight(5)) << "the head office may do everything";
    db.execute(QStringLiteral("INSERT INTO L_FD (L_ID, L_Name, isVIP, isStock) VALUES ('002', '二店', 1, 0)"));
    // As branch 002, the check reads that branch's L_FD row, so one action passes and the other is
    // refused with a 提示 box.
    host.setMasterDian(false);
    host.setBranchNumber(QStringLiteral("002"));
    EXPECT_FALSE(host.checkFDRight(5));
    EXPECT_TRUE(host.checkFDRight(1));
    EXPECT_EQ(host.boxes.last().title, QStringLiteral("提示"));
}

TEST_F(HostServicesTest, SettingsRecordRoundTrips)
{
    AccOption option = host.accOption();
    EXPECT_TRUE(option.previewBeforePrint());
    // setValue accepts text for boolean and integer fields and returns false for an unknown field
    // name.
    EXPECT_TRUE(option.setValue(QStringLiteral("CompanyName"), QStringLiteral("阳光便利")));
    EXPECT_TRUE(option.setValue(QStringLiteral("PreviewBeforePrint"), QStringLiteral("false")));
    EXPECT_TRUE(option.setValue(QStringLiteral("AmountDecimals"), QStringLiteral("3")));
    EXPECT_FALSE(option.setValue(QStringLiteral("NoSuchField"), 1));
    // save writes to the database and reloadSettings reads it back, so the values below come from
    // storage.
    option.save(db);
    host.reloadSettings();
    EXPECT_EQ(host.accOption().companyName(), QStringLiteral("阳光便利"));
    EXPECT_FALSE(host.accOption().previewBeforePrint());
    EXPECT_EQ(host.accOption().amountDecimals(), 3);
    // MoneyToCase takes text and returns an empty string when the text does not parse.
    EXPECT_EQ(host.MoneyToCase(QStringLiteral("12.5")), QStringLiteral("壹拾贰元伍角"));
    EXPECT_EQ(host.MoneyToCase(QStringLiteral("abc")), QString());
}
