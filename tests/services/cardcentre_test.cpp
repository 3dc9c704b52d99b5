// The card settings and the card centre: the mode of the card forms, the passwords kept only
// enciphered, a branch working at the card centre in a second database, and the branches'
// account there.

#include "devices/scratchinstallation.h"
#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/transaction.h"
#include "devices/installation.h"
#include "services/members/cardcentre.h"
#include "services/members/cardcentreaccount.h"
#include "services/members/cardsettings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Reads a single scalar, such as COUNT(*), as an int.
int count(Database &db, const QString &sql, const QVariantList &params = {})
{
    return db.scalar(sql, params).toInt();
}

// The card-centre account of the branch's settings, saved as the settings form saves it.
void setAccount(Database &branch, const QString &company, const QString &user, const QString &password, int port)
{
    // Saving through CardSettingsBook, not SQL, stores the centre password enciphered, as
    // forCardForm expects to find it.
    Dataset settings(branch);
    CardSettingsBook book(branch);
    book.open(settings);
    settings.setValue(u"DServer", company);
    settings.setValue(u"DUser", user);
    settings.setValue(u"DPort", port);
    // The pair passed to save holds the centre password and then the card password; nullopt for
    // the card password leaves it untouched.
    ASSERT_EQ(book.save(settings, {password, std::nullopt}), CardSettingsBook::Outcome::Saved);
}

// The card centre's address as the address library gives it for a database of the test run.
QString addressOf(const Database &centre)
{
    // SQLite centres are addressed by file path after "sqlite:". Others use the percent-encoded
    // host, a slash and the database name.
    const DatabaseUrl &url = centre.url();
    if (url.engine == Engine::SQLite)
        return QStringLiteral("sqlite:") + url.path;
    return QString::fromUtf8(QUrl::toPercentEncoding(url.host)) + u'/' + url.databaseName;
}

} // namespace

TEST(CardMode, TheHeadOfficeAndBranchesThatShareNoCardsWorkLocally)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("INSERT INTO L_FD (L_ID, L_Name, TType) VALUES ('01', '中山店', '直营店'), ('02', '加盟一店', '加盟店')"));
    struct Case
    {
        const char *what;
        bool headOffice;
        bool cardsNotShared;
        QString sharing;
        QString branch;
        CardMode mode;
    };
    // A head office, or cards not shared, always works locally. With OwnStores, a store is central
    // only when its L_FD row marks it directly run; a franchised store, or a branch code with no
    // row, works locally.
    const Case cases[] = {
        {"the head office", true, false, cardsharing::AllStores, QStringLiteral("01"), CardMode::Local},
        {"cards not shared", false, true, cardsharing::AllStores, QStringLiteral("01"), CardMode::Local},
        {"every store shares", false, false, cardsharing::AllStores, QStringLiteral("02"), CardMode::Central},
        {"a directly run store", false, false, cardsharing::OwnStores, QStringLiteral("01"), CardMode::Central},
        {"a franchised store", false, false, cardsharing::OwnStores, QStringLiteral("02"), CardMode::Local},
        {"a branch without its row", false, false, cardsharing::OwnStores, QStringLiteral("09"), CardMode::Local},
    };
    for (const Case &c : cases) {
        CardSettings settings;
        settings.cardsNotShared = c.cardsNotShared;
        settings.sharing = c.sharing;
        EXPECT_EQ(cardModeOf(db, settings, c.headOffice, c.branch), c.mode) << c.what;
    }
}

TEST(CardSettingsBook, PasswordsAreKeptOnlyEnciphered)
{
    test::ScratchInstallation installation;
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    CardSettingsBook book(db);
    Dataset settings(db);
    book.open(settings);
    settings.setValue(u"DUser", QStringLiteral("branch01"));
    settings.setValue(u"isCZCard", 1);
    settings.setValue(u"isPrint", 1);
    settings.setValue(u"CarType", cardtype::Varden);
    settings.setValue(u"CarT", 9);
    // Card type Varden and chip type 9 are stored along with two plain passwords; the second is
    // the card password and ends up in CardPWD.
    ASSERT_EQ(book.save(settings, {QStringLiteral("s3cret"), QStringLiteral("123456")}), CardSettingsBook::Outcome::Saved);

    const QString storedCentre = db.scalar(QStringLiteral("SELECT DPwd FROM P_VIPSet")).toString();
    const QString storedCard = db.scalar(QStringLiteral("SELECT CardPWD FROM P_VIPSet")).toString();
    EXPECT_FALSE(storedCentre.contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(storedCard.contains(QStringLiteral("123456")));
    const CardSettings read = CardSettings::read(db);
    EXPECT_EQ(read.centreUser, QStringLiteral("branch01"));
    EXPECT_EQ(read.cardType, cardtype::Varden);
    EXPECT_EQ(read.chipType, 9);
    EXPECT_TRUE(read.cardForRecharge && read.printReceipt);
    EXPECT_FALSE(read.cardForEnquiry || read.vardenMemberCards || read.cardsNotShared);
    // plainPassword undoes the enciphering, so the stored text differs from both plain passwords
    // yet round-trips to them.
    EXPECT_EQ(plainPassword(read.storedCentrePassword), QStringLiteral("s3cret"));
    EXPECT_EQ(plainPassword(read.storedCardPassword), QStringLiteral("123456"));

    // A password not typed again stays; an empty one clears it.
    settings.setValue(u"DUser", QStringLiteral("branch02"));
    // nullopt keeps DPwd exactly as stored, while an empty card password clears CardPWD to empty
    // text.
    ASSERT_EQ(book.save(settings, {std::nullopt, QString()}), CardSettingsBook::Outcome::Saved);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DPwd FROM P_VIPSet")).toString(), storedCentre);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CardPWD FROM P_VIPSet")).toString(), QString());
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM P_VIPSet")), 1) << "the settings stay one row";

    // Without the installation key nothing is written, the password least of all.
    test::ScratchInstallation withoutKey(test::ScratchInstallation::Key::None);
    settings.setValue(u"DUser", QStringLiteral("branch03"));
    EXPECT_EQ(book.save(settings, {QStringLiteral("other"), std::nullopt}), CardSettingsBook::Outcome::PasswordNotEnciphered);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DUser FROM P_VIPSet")).toString(), QStringLiteral("branch02"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DPwd FROM P_VIPSet")).toString(), storedCentre);
}

TEST(CardSettingsBook, AnEmptyTableGetsItsRowOnSaving)
{
    test::ScratchInstallation installation;
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("DELETE FROM P_VIPSet"));
    CardSettingsBook book(db);
    Dataset settings(db);
    book.open(settings);
    // Saving an empty pair into a table with no row inserts one with the defaults: a magnetic card
    // type and sharing with all stores.
    ASSERT_EQ(book.save(settings, {}), CardSettingsBook::Outcome::Saved);
    EXPECT_EQ(CardSettings::read(db).cardType, cardtype::Magnetic);
    EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM P_VIPSet WHERE UseState = ?"), {cardsharing::AllStores}), 1);
}

// A branch and its card centre in two databases of the engine under test (two PostgreSQL
// databases in the PostgreSQL run).
TEST(CardCentre, ABranchReadsAndWritesAtItsCompanysCardCentre)
{
    test::ScratchInstallation installation;
    test::ScratchDatabase branchScratch;
    test::ScratchDatabase centreScratch;
    Database &branch = branchScratch.db();
    Database &centre = centreScratch.db();
    centre.execute(QStringLiteral("INSERT INTO L_FD (L_ID, L_Name) VALUES ('01', '卡中心的分店')"));
    branch.execute(QStringLiteral("INSERT INTO L_FD (L_ID, L_Name) VALUES ('01', '本地的分店')"));
    // The centre's address is registered under the company name "总部", which setAccount then stores
    // as the branch's DServer.
    ASSERT_TRUE(devices::installation::setCardCentreAddress(QStringLiteral("总部"), addressOf(centre)));
    const DatabaseUrl &server = centre.url();
    // A URL with no port falls back to 5432, PostgreSQL's default port.
    setAccount(branch, QStringLiteral("总部"), server.user, server.password, server.port > 0 ? server.port : 5432);

    // With the head-office flag, forCardForm gives no link, so the card form uses the branch's own
    // database.
    EXPECT_EQ(CardCentre::forCardForm(branch, true, QStringLiteral("02")), nullptr) << "the head office works locally";
    std::unique_ptr<CardCentre> link = CardCentre::forCardForm(branch, false, QStringLiteral("02"));
    ASSERT_NE(link, nullptr);

    const std::unique_ptr<Dataset> rows = link->read(QStringLiteral("SELECT L_Name FROM L_FD WHERE L_ID = ?"), {QStringLiteral("01")});
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->value(u"L_Name").toString(), QStringLiteral("卡中心的分店"));

    const QList<QVariantMap> uploaded{{{QStringLiteral("L_ID"), QStringLiteral("10")}, {QStringLiteral("L_Name"), QStringLiteral("甲店")}},
                                      {{QStringLiteral("L_ID"), QStringLiteral("11")}, {QStringLiteral("L_Name"), QStringLiteral("乙店")}}};
    // insert returns 0 when it has written every row. The centre now has 3 rows in L_FD and the
    // branch still 1, showing that the writes go to the centre only.
    EXPECT_EQ(link->insert(QStringLiteral("L_FD"), uploaded), 0);
    EXPECT_EQ(count(centre, QStringLiteral("SELECT COUNT(*) FROM L_FD")), 3);
    EXPECT_EQ(count(branch, QStringLiteral("SELECT COUNT(*) FROM L_FD")), 1);

    // All or none: a refused row leaves the rows before it unwritten too.
    const QList<QVariantMap> clash{{{QStringLiteral("L_ID"), QStringLiteral("12")}, {QStringLiteral("L_Name"), QStringLiteral("丙店")}},
                                   {{QStringLiteral("L_ID"), QStringLiteral("10")}, {QStringLiteral("L_Name"), QStringLiteral("重号")}}};
    // Row 12 is new, but row 10 already exists, so insert returns 1 and row 12 is not written
    // either.
    EXPECT_EQ(link->insert(QStringLiteral("L_FD"), clash), 1);
    EXPECT_EQ(count(centre, QStringLiteral("SELECT COUNT(*) FROM L_FD WHERE L_ID = '12'")), 0);
    // A column name outside the schema makes insert return 1, and L_FD still holds its 3 rows
    // afterwards.
    EXPECT_EQ(link->insert(QStringLiteral("L_FD"), {{{QStringLiteral("L_ID; DROP TABLE L_FD"), QStringLiteral("x")}}}), 1)
        << "a column the schema does not declare is refused";
    EXPECT_EQ(count(centre, QStringLiteral("SELECT COUNT(*) FROM L_FD")), 3);
}

TEST(CardCentre, NoAddressStaysLocalAndAnUnreachableCentreIsAnError)
{
    test::ScratchInstallation installation;
    test::ScratchDatabase scratch;
    Database &branch = scratch.db();
    const DatabaseUrl &server = branch.url();
    setAccount(branch, QStringLiteral("总部"), server.user, server.password, server.port > 0 ? server.port : 5432);
    // The account is set, but no address is registered for the company, so forCardForm returns
    // nullptr instead of failing.
    EXPECT_EQ(CardCentre::forCardForm(branch, false, QStringLiteral("02")), nullptr) << "the company has no card centre";

    // Connecting must throw a DbError of kind Connection, and its text must not include the server
    // password.
    auto expectUnreachable = [&branch, &server](const char *what) {
        try {
            CardCentre::forCardForm(branch, false, QStringLiteral("02"));
            ADD_FAILURE() << what << ": connected";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbErrorKind::Connection) << what;
            EXPECT_FALSE(e.text().contains(server.password.isEmpty() ? QStringLiteral("\x01") : server.password)) << what;
        }
    };
    // A path or database name that does not exist. On SQLite it sits next to the test binary.
    const QString missing = branch.engine() == Engine::SQLite
        ? QString(QStringLiteral("sqlite:") + QCoreApplication::applicationDirPath() + QStringLiteral("/no-such-centre.db"))
        : QString(addressOf(branch) + QStringLiteral("_no_such_centre"));
    ASSERT_TRUE(devices::installation::setCardCentreAddress(QStringLiteral("总部"), missing));
    expectUnreachable("a card centre that is not there");
    // mid(7) drops the 7 characters of "sqlite:" to get the file path, which must not have been
    // created by the failed attempt.
    EXPECT_FALSE(QFileInfo::exists(missing.mid(7))) << "no empty database is made in its place";

    ASSERT_TRUE(devices::installation::setCardCentreAddress(QStringLiteral("总部"), addressOf(branch)));
    ASSERT_TRUE(CardCentre::forCardForm(branch, false, QStringLiteral("02")));
    branch.execute(QStringLiteral("UPDATE P_VIPSet SET DPwd = 'v1$AAAA'"));
    expectUnreachable("a password that cannot be turned back");
}

TEST(CardCentreAccount, VerifiersAreThoseThePostgreSQLServerKeeps)
{
    // Computed independently (Python's hashlib) for the salt of RFC 7677's example.
    EXPECT_EQ(cardcentreaccount::scramVerifier(QStringLiteral("pencil"), QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ==")),
              QStringLiteral("SCRAM-SHA-256$4096:W22ZaJ0SNY7soEsUEjb6gQ==$WG5d8oPm3OtcPnkdi4Uo7BkeZkBFzpcXkuLmtbsT4qY=:"
                             "wfPLwcE6nTWhTAmQ7tl2KeoiWGPlZqQxSrmfPwDl2dU="));
    EXPECT_EQ(cardcentreaccount::scramVerifier(QStringLiteral("ｐｅｎｃｉｌ"), QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ==")),
              cardcentreaccount::scramVerifier(QStringLiteral("pencil"), QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ==")))
        << "full-width letters are the letters, as the client library prepares them";
}

// On SQLite there are no roles, so createBranchAccount throws. The rest runs only against
// PostgreSQL.
TEST(CardCentreAccount, TheBranchesMayReadMembersLinkCardsAndInsertLedgerRowsOnly)
{
    test::ScratchDatabase centreScratch;
    Database &centre = centreScratch.db();
    if (centre.engine() == Engine::SQLite) {
        EXPECT_THROW(cardcentreaccount::createBranchAccount(centre, QStringLiteral("branch"), QStringLiteral("pencil")), DbError);
        return;
    }
    centre.execute(QStringLiteral("INSERT INTO P_VIP (VIP) VALUES ('8801')"));

    // The process id makes the role name unique to this run of the tests.
    const QString role = QStringLiteral("pk_branch_%1").arg(QCoreApplication::applicationPid());
    // A name with a capital letter is refused rather than folded to lower case, as it would be
    // unquoted in SQL.
    EXPECT_THROW(cardcentreaccount::createBranchAccount(centre, QStringLiteral("Branch"), QStringLiteral("pencil")), DbError)
        << "the branches log in with the name as typed";
    cardcentreaccount::createBranchAccount(centre, role, QStringLiteral("pencil"));
    cardcentreaccount::createBranchAccount(centre, role, QStringLiteral("pencil2")); // again: a new password
    const QString verifier = centre.scalar(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = ?"), {role}).toString();
    EXPECT_TRUE(verifier.startsWith(QStringLiteral("SCRAM-SHA-256$4096:")));

    {
        DatabaseUrl asBranch = centre.url();
        asBranch.user = role;
        asBranch.password = QStringLiteral("pencil2");
        const std::unique_ptr<Database> branch = Database::open(asBranch);
        EXPECT_EQ(branch->scalar(QStringLiteral("SELECT VIP FROM P_VIP")).toString(), QStringLiteral("8801"));
        EXPECT_EQ(branch->execute(QStringLiteral("INSERT INTO P_VIPMoney (VIP, CMoney, YMoney) VALUES (?, ?, ?)"), {QStringLiteral("8801"), 100, 100}),
                  1);
        // 1000000 units equal the 100 written only if a unit is a ten-thousandth, matching the
        // four decimal places of the prices elsewhere.
        EXPECT_EQ(Money::fromVariant(branch->scalar(QStringLiteral("SELECT YMoney FROM P_VIP WHERE VIP = '8801'"))), Money::fromUnits(1000000))
            << "the balance follows the ledger row the branch wrote";
        {
            // In PostgreSQL, SELECT ... FOR UPDATE needs UPDATE rights on the table, so this shows
            // the branch role holds that right on P_VIP.
            Transaction recharge(*branch);
            EXPECT_EQ(branch->scalar(QStringLiteral("SELECT VIP FROM P_VIP WHERE VIP = ? FOR UPDATE"), {QStringLiteral("8801")}).toString(),
                      QStringLiteral("8801"))
                << "a recharge locks the member while it computes the balance";
        }
        EXPECT_EQ(branch->execute(QStringLiteral("UPDATE P_VIP SET CCIP = ?, COD = VIP, ZCFD = ?, is_Check2 = 1, CardPWD = ? WHERE VIP = ?"),
                                  {QStringLiteral("S1"), QStringLiteral("02"), QStringLiteral("v1$x"), QStringLiteral("8801")}),
                  1)
            << "linking a card and changing its password";
        // Each statement is outside the role's grants: writing balances, types or states, deleting
        // members, reading or changing the ledger, and touching branches or users.
        const QString refused[] = {
            QStringLiteral("UPDATE P_VIP SET YMoney = 1000"),
            QStringLiteral("UPDATE P_VIP SET VType = '储值卡', UseState = '使用中'"),
            QStringLiteral("DELETE FROM P_VIP"),
            QStringLiteral("SELECT * FROM P_VIPMoney"),
            QStringLiteral("UPDATE P_VIPMoney SET CMoney = 0"),
            QStringLiteral("SELECT * FROM L_FD"),
            QStringLiteral("INSERT INTO L_FD (L_ID, L_Name) VALUES ('99', 'x')"),
            QStringLiteral("SELECT * FROM Dit_User"),
        };
        for (const QString &sql : refused)
            EXPECT_THROW(branch->exec(sql), DbError) << sql.toStdString();
    }
    EXPECT_EQ(count(centre, QStringLiteral("SELECT COUNT(*) FROM P_VIPMoney WHERE CMoney = 100")), 1);
    // PostgreSQL will not drop a role that still owns objects or holds privileges; DROP OWNED BY
    // clears both first.
    centre.exec(QStringLiteral("DROP OWNED BY %1").arg(centre.quote(role)));
    centre.exec(QStringLiteral("DROP ROLE %1").arg(centre.quote(role)));
}
