/*
 * Tests login and password handling: the login and change-password dialogs on a test host that
 * records its message boxes, UserStore::login with its lockout, and Startup's password file and
 * login. Dialogs are filled through their named line edits and submitted with the OK button.
 * Results are read from the dialog's state, the host's recorded boxes and the store. One test
 * breaks the database under dialogs that are already open, either by refusing writes or by
 * dropping the connection, on SQLite or on a PostgreSQL server.
 */
#include "support/testdatabase.h"
#include "support/testhost.h"

#include "admindialogs.h"
#include "startup.h"

#include "host/users.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;
using Outcome = UserStore::LoginOutcome;

namespace {

// Types into the dialog's fields and presses its OK button, as the user would.
void submit(QDialog &dialog, const QList<std::pair<const char *, QString>> &fields)
{
    // Each name is the object name of a QLineEdit in the dialog.
    for (const auto &[name, text] : fields) {
        auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(name));
        // An assertion in a void helper returns from the helper only, so a missing field also
        // skips the click.
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
    }
    // The dialog must have a button box that contains an OK button.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

enum class Failure { WritesRefused, ConnectionLost };

// Makes the database fail under the program, as a read-only file or a restarted server does.
void inflict(Failure failure, test::ScratchDatabase &scratch)
{
    Database &db = scratch.db();
    const bool sqlite = db.engine() == Engine::SQLite;
    if (failure == Failure::WritesRefused) {
        db.exec(sqlite ? QStringLiteral("PRAGMA query_only = ON") : QStringLiteral("SET default_transaction_read_only = on"));
    } else if (sqlite) {
        db.connection().close();
    } else {
        // A second connection ends the first connection's server process by its pid, so the
        // program's next command finds its connection gone.
        const QVariant backend = db.scalar(QStringLiteral("SELECT pg_backend_pid()"));
        scratch.connectAgain()->exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {backend});
    }
}

class Login : public ::testing::Test
{
protected:
    // Initialised in the order written: the store and the clerk exist before the host is built on
    // the same database.
    test::ScratchDatabase scratch;
    UserStore users{scratch.db()};
    int clerkId = users.createUser(QStringLiteral("clerk"), QStringLiteral("right-one"), false);
    test::TestHost host{scratch.db()};
};

} // namespace

TEST_F(Login, TheDialogLogsInOnlyWithTheRightPasswordAndOtherwiseSaysWhyAndStaysOpen)
{
    struct Case
    {
        const char *what;
        QString name;
        QString password;
        QString message; // empty: logged in
    };
    // A name with surrounding spaces still logs in as the clerk, and an unknown name gets the same
    // message as a wrong password.
    const Case cases[] = {
        {"wrong password", QStringLiteral("clerk"), QStringLiteral("wrong-one"), QStringLiteral("用户名或密码错误！")},
        {"unknown name", QStringLiteral("ghost"), QStringLiteral("right-one"), QStringLiteral("用户名或密码错误！")},
        {"no password", QStringLiteral("clerk"), QString(), QStringLiteral("没有输入密码。")},
        {"right password", QStringLiteral(" clerk "), QStringLiteral("right-one"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LoginDialog dialog(host);
        dialog.show();
        // Counting the boxes before submitting isolates the message this case adds.
        const qsizetype shown = host.boxes.size();
        submit(dialog, {{"userName", c.name}, {"password", c.password}});
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(host.user().name, QStringLiteral("clerk"));
            EXPECT_EQ(host.boxes.size(), shown);
        } else {
            // On failure the dialog stays open, shows exactly one new message and clears the
            // password field.
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(host.boxes.size(), shown + 1);
            EXPECT_EQ(host.boxes.last().text, c.message);
            EXPECT_TRUE(dialog.findChild<QLineEdit *>(QStringLiteral("password"))->text().isEmpty());
        }
    }
}

TEST(LoginDatabaseErrors, AreToldAndTheDialogsStayOpen)
{
    // Each failure kind gets a fresh scratch database, user and host, so neither failure carries
    // over into the other round.
    for (const Failure failure : {Failure::WritesRefused, Failure::ConnectionLost}) {
        SCOPED_TRACE(failure == Failure::WritesRefused ? "writes refused" : "connection lost");
        test::ScratchDatabase scratch;
        const int clerk = UserStore(scratch.db()).createUser(QStringLiteral("clerk"), QStringLiteral("right-one"), false);
        test::TestHost host(scratch.db());
        // The change-password dialog works on the host's current user.
        host.setUser(*UserStore(scratch.db()).user(clerk));
        LoginDialog login(host);
        ChangePasswordDialog change(host);
        login.show();
        change.show();
        // The database is broken after both dialogs are shown, so only the submits run into the
        // failure.
        inflict(failure, scratch);

        // A wrong password writes the failure count: that write fails when nothing else does.
        submit(login, {{"userName", QStringLiteral("clerk")}, {"password", QStringLiteral("wrong-one")}});
        EXPECT_TRUE(login.isVisible());
        ASSERT_EQ(host.boxes.size(), 1);
        EXPECT_TRUE(host.boxes.last().text.startsWith(QStringLiteral("登录时数据库出错"))) << host.boxes.last().text.toStdString();

        // A lost connection is opened again after the failed command: lose it once more.
        inflict(failure, scratch);
        submit(change, {{"oldPassword", QStringLiteral("right-one")},
                        {"newPassword", QStringLiteral("new-secret")},
                        {"newPasswordAgain", QStringLiteral("new-secret")}});
        EXPECT_TRUE(change.isVisible());
        ASSERT_EQ(host.boxes.size(), 2);
        EXPECT_TRUE(host.boxes.last().text.startsWith(QStringLiteral("数据库出错，密码没有修改。"))) << host.boxes.last().text.toStdString();
    }
}

TEST_F(Login, EveryNewPasswordNeedsTheSameMinimum)
{
    EXPECT_EQ(password::tooShortMessage(), QStringLiteral("密码至少需要 6 个字符。"));
    // Five characters are refused with PasswordRefused, and the user is not created.
    EXPECT_THROW(users.createUser(QStringLiteral("cashier"), QStringLiteral("12345"), false), PasswordRefused);
    EXPECT_EQ(users.users().size(), 1) << "no user without an accepted password";
    EXPECT_THROW(users.setPassword(clerkId, QStringLiteral("12345")), PasswordRefused);
    // The refused setPassword left the old password working.
    EXPECT_EQ(users.login(QStringLiteral("clerk"), QStringLiteral("right-one"), host.now()).outcome, Outcome::Accepted);

    host.setUser(*users.user(clerkId));
    struct Case
    {
        const char *what;
        QString old;
        QString first;
        QString second;
        QString message; // empty: changed
    };
    // Exactly six characters is the shortest new password accepted; an empty one gets the same
    // too-short message as five characters.
    const Case cases[] = {
        {"wrong old password", QStringLiteral("wrong-one"), QStringLiteral("new-secret"), QStringLiteral("new-secret"),
         QStringLiteral("原密码不正确！")},
        {"new ones differ", QStringLiteral("right-one"), QStringLiteral("new-secret"), QStringLiteral("new-secreT"),
         QStringLiteral("两次输入的新密码不一致！")},
        {"too short", QStringLiteral("right-one"), QStringLiteral("12345"), QStringLiteral("12345"), password::tooShortMessage()},
        {"empty", QStringLiteral("right-one"), QString(), QString(), password::tooShortMessage()},
        {"changed", QStringLiteral("right-one"), QStringLiteral("123456"), QStringLiteral("123456"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChangePasswordDialog dialog(host);
        dialog.show();
        const qsizetype shown = host.boxes.size();
        submit(dialog, {{"oldPassword", c.old}, {"newPassword", c.first}, {"newPasswordAgain", c.second}});
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(host.boxes.size(), shown + 1);
            EXPECT_EQ(host.boxes.last().text, c.message);
        }
    }
    // The one accepted change is stored, and it replaced the old password.
    EXPECT_EQ(users.login(QStringLiteral("clerk"), QStringLiteral("123456"), host.now()).outcome, Outcome::Accepted);
}

TEST_F(Login, AnUnknownNameIsLockedOutExactlyLikeAKnownOne)
{
    // Only the answers need comparing: the time is the same by construction, as
    // UserStore::login runs the same two reads, one key derivation of the same cost (the
    // user's hash, or a stand-in with the same iterations and length) and the same write
    // of the name's failure record for every name.
    struct Try
    {
        int second;
        const char *password; // the clerk's right one only while the name is locked
        Outcome expected;
    };
    // The three wrong passwords at 0 to 2 seconds lead to Locked at 10 seconds even with the right
    // password; later tries alternate between Refused and Locked as this table sets out.
    const Try tries[] = {
        {0, "wrong-1", Outcome::Refused},  {1, "wrong-2", Outcome::Refused},   {2, "wrong-3", Outcome::Refused},
        {10, "right-one", Outcome::Locked}, {33, "wrong-4", Outcome::Refused}, {60, "right-one", Outcome::Locked},
        {94, "wrong-5", Outcome::Refused}, {100, "wrong-6", Outcome::Locked},
    };
    const QDateTime t0 = host.now();
    for (const Try &t : tries) {
        SCOPED_TRACE(t.second);
        const QDateTime at = t0.addSecs(t.second);
        const UserStore::Login known = users.login(QStringLiteral("clerk"), QLatin1String(t.password), at);
        // The unknown name is tried at the same moment with the same password, so its own failure
        // record grows in step with the clerk's.
        const UserStore::Login unknown = users.login(QStringLiteral("ghost"), QLatin1String(t.password), at);
        EXPECT_EQ(known.outcome, t.expected);
        EXPECT_EQ(unknown.outcome, known.outcome);
        EXPECT_EQ(unknown.secondsToWait, known.secondsToWait);
        EXPECT_EQ(unknown.user.id, known.user.id) << "a refusal names no user";
    }
    // A failure record under a name does not turn that name into a user.
    EXPECT_EQ(users.users().size(), 1) << "failing with a name makes no user of it";

    // A new password, or a new user of the name, starts again without the pause.
    const QDateTime later = t0.addSecs(101);
    users.setPassword(clerkId, QStringLiteral("fresh-one"));
    users.createUser(QStringLiteral("ghost"), QStringLiteral("ghost-one"), false);
    // Both names log in with no wait, even though they were locked at 100 seconds.
    EXPECT_EQ(users.login(QStringLiteral("clerk"), QStringLiteral("fresh-one"), later).outcome, Outcome::Accepted);
    EXPECT_EQ(users.login(QStringLiteral("ghost"), QStringLiteral("ghost-one"), later).outcome, Outcome::Accepted);

    // No user can have a name longer than the column: it is refused, never a database error.
    EXPECT_EQ(users.login(QString(40, u'x'), QStringLiteral("wrong-1"), later).outcome, Outcome::Refused);
}

TEST_F(Login, AnEmptyPasswordFileIsRefusedBeforeItCountsAsATry)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *what;
        QByteArray content;
        QString password; // empty: refused
    };
    // Only the first line counts, trimmed of surrounding white space; an empty first line refuses
    // even when a password follows on the next line.
    const Case cases[] = {
        {"nothing", "", QString()},
        {"only white space", " \t\r\n", QString()},
        {"an empty first line", "\nright-one\n", QString()},
        {"a password", "  right-one \r\n", QStringLiteral("right-one")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same path is reused for each case; Truncate drops the previous case's content.
        const QString path = dir.filePath(QStringLiteral("password.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        QString error;
        EXPECT_EQ(Startup::readPasswordFile(path, &error), c.password);
        // An error text is set exactly when no password comes back.
        EXPECT_EQ(error.isEmpty(), !c.password.isEmpty()) << error.toStdString();
    }

    // However often it is tried, an empty password is no failed login.
    QString error;
    // Four empty tries are more than the three refusals that came before a lock in the test above,
    // yet the right password still logs in afterwards, so none of them counted.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Startup::logIn(users, QStringLiteral("clerk"), QString(), host.now(), &error));
    EXPECT_EQ(error, QStringLiteral("没有输入密码。"));
    const std::optional<UserRecord> clerk = Startup::logIn(users, QStringLiteral("clerk"), QStringLiteral("right-one"), host.now(), &error);
    ASSERT_TRUE(clerk) << error.toStdString();
    EXPECT_EQ(clerk->id, clerkId);
}
