// The member register: card numbers of a batch, generated cards with their opening ledger
// rows, the save rules of a member, linking cards and card passwords, locally and at the
// card centre.

#include "devices/scratchinstallation.h"
#include "support/testdatabase.h"

#include "core/dataset.h"
#include "devices/installation.h"
#include "services/members/cardcentre.h"
#include "services/members/cardsettings.h"
#include "services/members/devicelibraries.h"
#include "services/members/memberbook.h"
#include "services/members/membercards.h"
#include "services/members/recharges.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Returns the query's single scalar as an integer; the tests use it both for COUNT(*) and for
// reading 0/1 flags such as is_Check2 of one row.
int count(Database &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toInt();
}

// Returns the query's scalar as text, used to compare card serials, shop codes and enciphered
// passwords between the branch and the card centre.
QString text(Database &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toString();
}

Money money(Database &db, const QString &sql, const QVariantList &params = {})
{
    // A value that Money::fromVariant rejects becomes -1 units, an amount no test expects, so a
    // failed read cannot pass for zero or any other expected balance.
    return Money::fromVariant(db.scalar(sql, params)).value_or(Money::fromUnits(-1));
}

// Inserts an in-use member whose member number and card number are the same text and whose name is
// a fixed prefix followed by that number.
void addMember(Database &db, const QString &number, const QString &kind, const QString &serial = {}, const QString &storedPassword = {})
{
    // An empty serial or stored password is written as NULL rather than as empty text; the central
    // tests depend on this when they check that the branch's CCIP stays NULL and that the branch
    // holds no password of its own.
    db.execute(QStringLiteral("INSERT INTO P_VIP (VIP, VType, V_Name, CardNo, UseState, CCIP, CardPWD) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {number, kind, QString(QStringLiteral("会员") + number), number, cardstate::InUse, serial.isEmpty() ? QVariant() : QVariant(serial),
                storedPassword.isEmpty() ? QVariant() : QVariant(storedPassword)});
}

// A branch working at its company's card centre: two databases of the engine under test.
struct CentralBranch
{
    // Members are destroyed in reverse order, so the card centre object goes first, then both
    // databases, and the scratch installation holding the registered card-centre address goes
    // last.
    test::ScratchInstallation installation;
    test::ScratchDatabase branchScratch;
    test::ScratchDatabase centreScratch;
    // The constructor throws rather than leave this null, so every test built on this fixture has
    // a centre to pass on.
    std::unique_ptr<CardCentre> centre;

    // Registers the centre database's address under a name, points the branch's card settings at
    // that name, and then asks for the card centre. Each step that fails throws, so no test runs
    // against a branch that has no centre.
    CentralBranch()
    {
        Database &branch = branchScratch.db();
        const DatabaseUrl &server = centreScratch.db().url();
        // SQLite centres are addressed by file path; other engines by the percent-encoded host, a
        // slash and the database name.
        const QString address = server.engine == Engine::SQLite
            ? QString(QStringLiteral("sqlite:") + server.path)
            : QString::fromUtf8(QUrl::toPercentEncoding(server.host)) + u'/' + server.databaseName;
        // The name registered here is the one stored as DServer below; the settings reach the
        // address only through this name.
        if (!devices::installation::setCardCentreAddress(QStringLiteral("总部"), address))
            throw std::runtime_error("no card-centre address");
        Dataset settings(branch);
        CardSettingsBook book(branch);
        // The settings dataset is opened through the book before any value is set, so the values
        // set land on the record the book saves.
        book.open(settings);
        settings.setValue(u"DServer", QStringLiteral("总部"));
        settings.setValue(u"DUser", server.user);
        // A URL without a port (zero or negative) falls back to 5432, the PostgreSQL default.
        settings.setValue(u"DPort", server.port > 0 ? server.port : 5432);
        // The password goes to save as an argument, not as a field of the settings dataset.
        if (book.save(settings, {server.password, std::nullopt}) != CardSettingsBook::Outcome::Saved)
            throw std::runtime_error("card settings not saved");
        // A null result means no card centre could be made from the settings just saved.
        centre = CardCentre::forCardForm(branch, false, QStringLiteral("02"));
        if (!centre)
            throw std::runtime_error("no card centre");
    }
    Database &branch() { return branchScratch.db(); }
    Database &atCentre() { return centreScratch.db(); }
};

} // namespace

TEST(NumberRun, NumbersFollowThePatternAndTheExclusions)
{
    struct Case
    {
        const char *what;
        NumberRun run;
        QStringList numbers;
    };
    // Each run lists, in order, the prefix, the first number, the count of cards, whether
    // exclusions apply and two exclusion texts. The first number's width is a minimum: prefix 9
    // with 08 counts 908, 909, 910, and prefix 5 with 9 grows from 59 to 510.
    const Case cases[] = {
        {"zero-padded to the first number's width", {QStringLiteral("9"), QStringLiteral("08"), 3, false, {}, {}},
         {QStringLiteral("908"), QStringLiteral("909"), QStringLiteral("910")}},
        {"the width is a minimum", {QStringLiteral("5"), QStringLiteral("9"), 2, false, {}, {}}, {QStringLiteral("59"), QStringLiteral("510")}},
        {"numbers holding an exclusion are skipped", {QStringLiteral("9"), QStringLiteral("03"), 3, true, QStringLiteral("4"), QStringLiteral("7")},
         {QStringLiteral("903"), QStringLiteral("905"), QStringLiteral("906")}},
        {"exclusions off keep every number", {QStringLiteral("9"), QStringLiteral("03"), 3, false, QStringLiteral("4"), QStringLiteral("7")},
         {QStringLiteral("903"), QStringLiteral("904"), QStringLiteral("905")}},
        {"an empty exclusion excludes nothing", {QStringLiteral("88"), QStringLiteral("6"), 2, true, QString(), QStringLiteral("7")},
         {QStringLiteral("886"), QStringLiteral("888")}},
        {"an exclusion across prefix and number", {QStringLiteral("1"), QStringLiteral("09"), 2, true, QStringLiteral("10"), QString()},
         {QStringLiteral("111"), QStringLiteral("112")}},
    };
    // Exclusions are tested against the whole number with its prefix. From 903 the run drops 904
    // and 907 for holding 4 or 7. With prefix 1 and exclusion 10, both 109 and 110 hold 10, so the
    // run starts at 111. An empty exclusion text matches nothing, so only 887 drops between 886
    // and 888.
    for (const Case &c : cases) {
        const NumberRunResult result = numbersOf(c.run);
        EXPECT_TRUE(result.refusal.isEmpty()) << c.what;
        // The whole list is compared, so order and count matter as well as content.
        EXPECT_EQ(result.numbers, c.numbers) << c.what;
    }
}

TEST(NumberRun, ARunThatCouldNotEndIsRefusedBeforeAnyNumber)
{
    struct Case
    {
        const char *what;
        NumberRun run;
    };
    // Each case is one the run could not finish. A prefix holding 4 and 7 puts an exclusion in
    // every number, 0a is not digits, an empty first number or a count of zero gives nothing to
    // count, and thirty characters or forty nines are longer than a card number can be.
    const Case cases[] = {
        {"the prefix holds an exclusion", {QStringLiteral("8479"), QStringLiteral("0001"), 10, true, QStringLiteral("4"), QStringLiteral("7")}},
        {"a first number that is no number", {QStringLiteral("9"), QStringLiteral("0a"), 3, false, {}, {}}},
        {"no first number", {QStringLiteral("9"), QString(), 3, false, {}, {}}},
        {"no cards", {QStringLiteral("9"), QStringLiteral("01"), 0, false, {}, {}}},
        {"numbers longer than a card number", {QString(29, u'1'), QStringLiteral("8"), 3, false, {}, {}}},
        {"a first number beyond any card number", {QString(), QString(40, u'9'), 1, false, {}, {}}},
    };
    for (const Case &c : cases) {
        const NumberRunResult result = numbersOf(c.run);
        // A refusal must come with no numbers at all, so a caller never receives part of a batch.
        EXPECT_FALSE(result.refusal.isEmpty()) << c.what;
        EXPECT_TRUE(result.numbers.isEmpty()) << c.what;
    }
    // With the prefix clean the same exclusions leave plenty of numbers.
    EXPECT_EQ(numbersOf({QStringLiteral("88"), QStringLiteral("0001"), 1000, true, QStringLiteral("4"), QStringLiteral("7")}).numbers.size(), 1000);
}

TEST(MemberBook, GeneratedCardsAndTheirOpeningBalancesAreWrittenTogether)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // The batch's category refers to this type row.
    db.execute(QStringLiteral("INSERT INTO P_VIPType (VTID, Name, LevelNum) VALUES ('0001', '金卡', 1)"));
    Dataset cards(db);
    // openGenerated shapes the empty dataset that addGenerated fills; nothing reaches the database
    // until saveGenerated.
    MemberBook::openGenerated(cards);
    CardBatch batch;
    batch.kind = cardkind::StoredValue;
    batch.category = QStringLiteral("0001");
    batch.faceValue = Money::fromUnits(1005000); // 100.50
    // Checked on 88902 after saving: each card of the batch takes the batch's discount.
    batch.discount = *Money::parse(u"0.95");
    batch.beginDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    batch.endDate = QDateTime(QDate(2027, 1, 1), QTime(0, 0));
    // Both cards get the face value the batch held when they were added; changing it below leaves
    // them unchanged, as the later balance checks show.
    MemberBook::addGenerated(cards, {QStringLiteral("88901"), QStringLiteral("88902")}, batch);
    // An empty face value gives the third card no opening balance and, as checked below, no ledger
    // row.
    batch.faceValue = Money();
    MemberBook::addGenerated(cards, {QStringLiteral("88903")}, batch);
    // The dataset holds three rows while the database holds none yet.
    ASSERT_EQ(cards.rowCount(), 3);

    const QDateTime when(QDate(2026, 3, 4), QTime(10, 11, 12));
    MemberBook book(db);
    // The operator and time passed here, not the batch's dates, go into each ledger row's Operator
    // and MDate.
    const MemberBook::SaveResult saved = book.saveGenerated(cards, {QStringLiteral("王五"), when});
    ASSERT_TRUE(saved.saved);
    // All three rows share kind, category, in-use state and a fixed V_Sex, take their member
    // number as card number and as name, and are marked is_Check2 = 1 and not stopped.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM P_VIP WHERE VType = ? AND VTID = '0001' AND UseState = ? AND V_Sex = '男' "
                                       "AND CardNo = VIP AND V_Name = VIP AND is_Check2 = 1 AND is_Stop = 0"),
                    {cardkind::StoredValue, cardstate::InUse}),
              3);
    EXPECT_EQ(money(db, QStringLiteral("SELECT DisCountNum FROM P_VIP WHERE VIP = '88902'")), *Money::parse(u"0.95"));
    // The balance stands in the member row and in its opening ledger row; a card without a
    // face value has no ledger row.
    EXPECT_EQ(money(db, QStringLiteral("SELECT YMoney FROM P_VIP WHERE VIP = '88901'")), Money::fromUnits(1005000));
    EXPECT_EQ(money(db, QStringLiteral("SELECT YMoney FROM P_VIP WHERE VIP = '88903'")), Money());
    // Two ledger rows, for 88901 and 88902; 88903 had no face value.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney")), 2);
    // The opening row repeats the member number in CCIP, M_ID and XFID, uses 00 as F_ID and
    // F_Name, and carries fixed CZTT and Remark texts.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney WHERE VIP = '88902' AND CCIP = VIP AND M_ID = VIP AND XFID = VIP "
                                       "AND CZTT = '生成' AND F_ID = '00' AND F_Name = '00' AND Operator = '王五' AND Remark = '批量生成会员卡'")),
              1);
    // On an opening row the amount and the balance after it are both the face value.
    EXPECT_EQ(money(db, QStringLiteral("SELECT CMoney FROM P_VIPMoney WHERE VIP = '88902'")), Money::fromUnits(1005000));
    EXPECT_EQ(money(db, QStringLiteral("SELECT YMoney FROM P_VIPMoney WHERE VIP = '88902'")), Money::fromUnits(1005000));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MDate FROM P_VIPMoney WHERE VIP = '88901'")).toDateTime(), when);

    // A second batch that runs into a card number taken already writes nothing and names it.
    Dataset again(db);
    MemberBook::openGenerated(again);
    batch.faceValue = Money::fromUnits(500000);
    // 88902 was saved above, so it clashes; 88900, listed before it, must not be written either.
    MemberBook::addGenerated(again, {QStringLiteral("88900"), QStringLiteral("88902"), QStringLiteral("88904")}, batch);
    const MemberBook::SaveResult clash = book.saveGenerated(again, {QStringLiteral("王五"), when});
    EXPECT_FALSE(clash.saved);
    // existingNumber names the clashing number so the caller can show it.
    EXPECT_EQ(clash.existingNumber, QStringLiteral("88902"));
    // Counts unchanged: the whole batch, 88900 included, was rolled back.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM P_VIP")), 3);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney")), 2);
    // The database is usable afterwards (the failed transaction is over).
    again.setCurrentRow(1);
    again.deleteCurrent();
    // The same book and dataset save again once the clash is gone.
    EXPECT_TRUE(book.saveGenerated(again, {QStringLiteral("王五"), when}).saved);
    // Both new cards got opening ledger rows with the new face value.
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney WHERE VIP IN ('88900', '88904')")), 2);
}

TEST(MemberBook, ASavedMemberIsMarkedForTheTillsAndAnEmptyDiscountIsNone)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    addMember(db, QStringLiteral("001"), cardkind::Discount);
    // A discount set beforehand makes clearing it a real change of the row.
    db.execute(QStringLiteral("UPDATE P_VIP SET DisCountNum = 0.9"));
    Dataset member(db);
    // The update table is set before opening, so post and applyUpdates write back to P_VIP.
    member.setUpdateTable(QStringLiteral("P_VIP"));
    member.open(QStringLiteral("SELECT * FROM P_VIP WHERE VIP = '001'"));
    member.setValue(u"DisCountNum", QVariant());
    // Called between editing and posting: an empty DisCountNum is filled in and is_Check2 is set
    // before the row is written.
    MemberBook::prepareForSave(member);
    member.post();
    member.applyUpdates();
    // An empty discount is stored as Money::Scale units, which the test's name calls no discount.
    EXPECT_EQ(money(db, QStringLiteral("SELECT DisCountNum FROM P_VIP WHERE VIP = '001'")), Money::fromUnits(Money::Scale));
    EXPECT_EQ(count(db, QStringLiteral("SELECT is_Check2 FROM P_VIP WHERE VIP = '001'")), 1);

    // A discount given stays as it is.
    db.execute(QStringLiteral("UPDATE P_VIP SET is_Check2 = 0"));
    // Reloads the row so the dataset sees the direct update before it is edited and saved again.
    member.requery();
    member.setValue(u"DisCountNum", QVariant::fromValue(*Money::parse(u"0.85")));
    MemberBook::prepareForSave(member);
    member.post();
    member.applyUpdates();
    EXPECT_EQ(money(db, QStringLiteral("SELECT DisCountNum FROM P_VIP WHERE VIP = '001'")), *Money::parse(u"0.85"));
    EXPECT_EQ(count(db, QStringLiteral("SELECT is_Check2 FROM P_VIP WHERE VIP = '001'")), 1);
}

TEST(MemberCards, ACardIsLinkedToOneStoredValueMemberOnly)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    addMember(db, QStringLiteral("C01"), cardkind::StoredValue);
    addMember(db, QStringLiteral("C02"), cardkind::StoredValue, QStringLiteral("S-OLD"));
    addMember(db, QStringLiteral("M01"), cardkind::Member);
    // A null card centre keeps every lookup and write in this database.
    MemberCards cards(db, nullptr);

    EXPECT_FALSE(cards.findStoredValue(QStringLiteral("M01"))) << "a member card holds no stored value";
    EXPECT_FALSE(cards.findStoredValue(QStringLiteral("C99")));
    // findStoredValue gives nothing for an unknown member or a kind other than stored value; for
    // C02 it carries the card serial stored in CCIP.
    const auto found = cards.findStoredValue(QStringLiteral("C02"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->serial, QStringLiteral("S-OLD"));

    // isCardLinked looks up by serial, so it tells whether any member already holds that card.
    EXPECT_TRUE(cards.isCardLinked(QStringLiteral("S-OLD")));
    EXPECT_FALSE(cards.isCardLinked(QStringLiteral("S-NEW")));
    // The third argument ends up in ZCFD; COD takes the member number and is_Check2 is set, as the
    // row check below shows.
    ASSERT_TRUE(cards.link(QStringLiteral("C01"), QStringLiteral("S-NEW"), QStringLiteral("03")));
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM P_VIP WHERE VIP = 'C01' AND CCIP = 'S-NEW' AND COD = 'C01' AND ZCFD = '03' "
                                       "AND is_Check2 = 1")),
              1);
    EXPECT_TRUE(cards.isCardLinked(QStringLiteral("S-NEW")));
    // A refused link writes nothing: no row gets the serial.
    EXPECT_FALSE(cards.link(QStringLiteral("M01"), QStringLiteral("S-X"), QStringLiteral("03"))) << "only stored-value members";
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM P_VIP WHERE CCIP = 'S-X'")), 0);
}

TEST(MemberCards, InCentralModeTheCardIsLinkedAtTheCardCentre)
{
    CentralBranch setUp;
    addMember(setUp.atCentre(), QStringLiteral("C01"), cardkind::StoredValue);
    addMember(setUp.atCentre(), QStringLiteral("C02"), cardkind::StoredValue, QStringLiteral("S-CENTRE"));
    // The branch row has no serial, so only the centre's rows can report a link.
    addMember(setUp.branch(), QStringLiteral("C01"), cardkind::StoredValue);
    MemberCards cards(setUp.branch(), setUp.centre.get());

    // S-CENTRE exists only at the centre, so a true result shows the lookup asks the centre.
    EXPECT_TRUE(cards.isCardLinked(QStringLiteral("S-CENTRE"))) << "linked at another branch";
    ASSERT_TRUE(cards.link(QStringLiteral("C01"), QStringLiteral("S-NEW"), QStringLiteral("02")));
    EXPECT_EQ(text(setUp.atCentre(), QStringLiteral("SELECT CCIP FROM P_VIP WHERE VIP = 'C01'")), QStringLiteral("S-NEW"));
    EXPECT_EQ(text(setUp.atCentre(), QStringLiteral("SELECT ZCFD FROM P_VIP WHERE VIP = 'C01'")), QStringLiteral("02"));
    // The link is written at the centre only; the branch row keeps its NULL serial.
    EXPECT_TRUE(setUp.branch().scalar(QStringLiteral("SELECT CCIP FROM P_VIP WHERE VIP = 'C01'")).isNull());
    // The member is looked up at the centre, not at the branch.
    EXPECT_FALSE(cards.link(QStringLiteral("C77"), QStringLiteral("S-Y"), QStringLiteral("02"))) << "no such member at the centre";
}

TEST(MemberCards, ThePasswordChangesOnlyWithTheOldOneAndIsKeptEnciphered)
{
    // The scratch installation supplies the key used to encipher and decipher card passwords.
    test::ScratchInstallation installation;
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    addMember(db, QStringLiteral("P01"), cardkind::StoredValue);
    MemberCards cards(db, nullptr);
    using Change = MemberCards::PasswordChange;
    struct Step
    {
        const char *what;
        const char *number;
        const char *old;
        const char *fresh;
        const char *confirmation;
        Change outcome;
    };
    // In order: each step starts where the one before left the card.
    const Step steps[] = {
        {"no such member", "P99", "", "1", "1", Change::NoMember},
        {"a new card's password is empty", "P01", "x", "1", "1", Change::WrongOldPassword},
        {"both new ones empty", "P01", "", "", "", Change::NoPassword},
        {"new ones differ", "P01", "", "1234", "1243", Change::Mismatch},
        {"the first password", "P01", "", "1234", "1234", Change::Changed},
        {"the old one now is 1234", "P01", "", "5678", "5678", Change::WrongOldPassword},
        {"changed again", "P01", "1234", "卡5678", "卡5678", Change::Changed},
    };
    // A new card stores no password, so the old password x is wrong while an empty old one
    // matches. Empty new passwords give NoPassword and unequal ones Mismatch. Once 1234 is set an
    // empty old one is wrong, and 1234 then allows a new password holding a non-ASCII character.
    for (const Step &s : steps) {
        EXPECT_EQ(cards.changePassword(QString::fromUtf8(s.number), QString::fromUtf8(s.old), QString::fromUtf8(s.fresh),
                                       QString::fromUtf8(s.confirmation)),
                  s.outcome)
            << s.what;
    }
    // The stored value must not hold the plain digits and must decipher to exactly the last
    // password set.
    const QString stored = text(db, QStringLiteral("SELECT CardPWD FROM P_VIP WHERE VIP = 'P01'"));
    EXPECT_FALSE(stored.contains(QStringLiteral("5678")));
    EXPECT_EQ(zdhmm::UncrypKeydll(stored), QStringLiteral("卡5678"));
    // A password change also sets is_Check2 on the member row.
    EXPECT_EQ(count(db, QStringLiteral("SELECT is_Check2 FROM P_VIP WHERE VIP = 'P01'")), 1);

    // Without the installation key the stored password cannot be turned back: nothing changes.
    test::ScratchInstallation withoutKey(test::ScratchInstallation::Key::None);
    EXPECT_EQ(cards.changePassword(QStringLiteral("P01"), QStringLiteral("卡5678"), QStringLiteral("1"), QStringLiteral("1")), Change::NoCipher);
    EXPECT_EQ(text(db, QStringLiteral("SELECT CardPWD FROM P_VIP WHERE VIP = 'P01'")), stored);
}

TEST(MemberCards, InCentralModeThePasswordIsTheCardCentresAndChangesThereFirst)
{
    CentralBranch setUp;
    // The centre holds an enciphered password while the branch row holds none.
    const QString centrePassword = *zdhmm::EncrypKeydll(QStringLiteral("centre"));
    addMember(setUp.atCentre(), QStringLiteral("P01"), cardkind::StoredValue, {}, centrePassword);
    addMember(setUp.branch(), QStringLiteral("P01"), cardkind::StoredValue);
    MemberCards cards(setUp.branch(), setUp.centre.get());
    using Change = MemberCards::PasswordChange;

    EXPECT_EQ(cards.changePassword(QStringLiteral("P01"), QString(), QStringLiteral("1"), QStringLiteral("1")), Change::WrongOldPassword)
        << "the branch's empty password does not count";
    ASSERT_EQ(cards.changePassword(QStringLiteral("P01"), QStringLiteral("centre"), QStringLiteral("new"), QStringLiteral("new")), Change::Changed);
    const QString atCentre = text(setUp.atCentre(), QStringLiteral("SELECT CardPWD FROM P_VIP WHERE VIP = 'P01'"));
    EXPECT_EQ(zdhmm::UncrypKeydll(atCentre), QStringLiteral("new"));
    // The branch ends up with exactly the centre's enciphered text.
    EXPECT_EQ(text(setUp.branch(), QStringLiteral("SELECT CardPWD FROM P_VIP WHERE VIP = 'P01'")), atCentre);

    // The card centre refuses the change: the branch keeps its password too.
    Database &centre = setUp.atCentre();
    // Each engine gets its own trigger syntax: the SQLite one aborts only updates of CardPWD, the
    // PostgreSQL one raises on any update of a P_VIP row.
    if (centre.engine() == Engine::SQLite) {
        centre.exec(QStringLiteral("CREATE TRIGGER refuse_password BEFORE UPDATE OF CardPWD ON P_VIP BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        centre.exec(QStringLiteral("CREATE FUNCTION refuse_password() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        centre.exec(QStringLiteral("CREATE TRIGGER refuse_password BEFORE UPDATE ON P_VIP FOR EACH ROW EXECUTE FUNCTION refuse_password()"));
    }
    // The refusal comes back as CentreRefused, not as an exception.
    EXPECT_EQ(cards.changePassword(QStringLiteral("P01"), QStringLiteral("new"), QStringLiteral("newer"), QStringLiteral("newer")),
              Change::CentreRefused);
    // The branch is not written once the centre refuses, so the two copies stay equal.
    EXPECT_EQ(text(setUp.branch(), QStringLiteral("SELECT CardPWD FROM P_VIP WHERE VIP = 'P01'")), atCentre);
    EXPECT_EQ(text(centre, QStringLiteral("SELECT CardPWD FROM P_VIP WHERE VIP = 'P01'")), atCentre);
}

TEST(Recharges, InCentralModeTheCentreKeepsTheLedgerAndTheStoreCopiesTheBalance)
{
    CentralBranch scratch;
    Database &branch = scratch.branch();
    Database &centre = scratch.atCentre();
    addMember(centre, QStringLiteral("801"), cardkind::StoredValue, QStringLiteral("S801"));
    // The 200000 starting balance stands only in this ledger row, since the member row's YMoney is
    // not set, so the result below shows the balance comes from the centre's ledger.
    centre.execute(QStringLiteral("INSERT INTO P_VIPMoney (VIP, CMoney, YMoney) VALUES ('801', ?, ?)"),
                   {QVariant::fromValue(Money::fromUnits(200000)), QVariant::fromValue(Money::fromUnits(200000))});
    addMember(branch, QStringLiteral("801"), cardkind::StoredValue, QStringLiteral("S801"));
    // The store's own rules decide the bonus.
    branch.execute(QStringLiteral("INSERT INTO P_VIPMoneyCL (CLName, CMoney, SMoney) VALUES ('满50送5', ?, ?)"),
                   {QVariant::fromValue(Money::fromUnits(500000)), QVariant::fromValue(Money::fromUnits(50000))});
    Recharges recharges(branch, scratch.centre.get());
    const QDateTime at(QDate(2026, 3, 4), QTime(10, 11, 12));
    // Store code, store name and operator; the code becomes F_ID in the centre's ledger rows.
    const LedgerPlace place{QStringLiteral("02"), QStringLiteral("二店"), QStringLiteral("王五")};

    const Recharges::Single done = recharges.rechargeOne(QStringLiteral("801"), Money::fromUnits(500000), QString(), at, place);
    ASSERT_EQ(done.status, Recharges::Status::Done);
    // 200000 opening balance plus the 500000 recharge plus the 50000 bonus gives 750000.
    EXPECT_EQ(done.recharge.after, Money::fromUnits(750000));
    // This recharge adds two ledger rows at the centre, each marked with the store code and the
    // card serial.
    EXPECT_EQ(count(centre, QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney WHERE VIP = '801' AND F_ID = '02' AND CCIP = 'S801'")), 2);
    EXPECT_EQ(money(centre, QStringLiteral("SELECT YMoney FROM P_VIP WHERE VIP = '801'")), Money::fromUnits(750000));
    // The branch's member row takes the new balance while its own ledger stays empty.
    EXPECT_EQ(money(branch, QStringLiteral("SELECT YMoney FROM P_VIP WHERE VIP = '801'")), Money::fromUnits(750000));
    EXPECT_EQ(count(branch, QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney")), 0);

    // The centre refuses the rows (an operator name longer than its column): nothing anywhere.
    const LedgerPlace refused{QStringLiteral("02"), QStringLiteral("二店"), QString(21, u'王')};
    EXPECT_EQ(recharges.rechargeOne(QStringLiteral("801"), Money::fromUnits(500000), QString(), at, refused).status,
              Recharges::Status::CentreRefused);
    // Still the opening row and the two rows of the first recharge.
    EXPECT_EQ(count(centre, QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney")), 3);
    // The branch balance stays at 750000, so nothing was copied either.
    EXPECT_EQ(money(branch, QStringLiteral("SELECT YMoney FROM P_VIP WHERE VIP = '801'")), Money::fromUnits(750000));

    // 802 exists at the branch only.
    addMember(branch, QStringLiteral("802"), cardkind::StoredValue);
    EXPECT_EQ(recharges.rechargeOne(QStringLiteral("802"), Money::fromUnits(500000), QString(), at, place).status, Recharges::Status::NoMember)
        << "a member the centre does not hold";
    // The centre's ledger is untouched.
    EXPECT_EQ(count(centre, QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney")), 3);
}
