/*
 * Carries out the steps of starting pkhost that need no window: opening the database and upgrading
 * its schema, reading a password file, logging in, building the barcode library, running the end
 * of day and choosing the reminders to open at start. Most steps catch DbError and the end-of-day
 * refusal and turn them into text for the user, given back through an error string or written to a
 * message stream. They then return null, nothing or exit status 1. remindersAtStart is the one
 * step that lets DbError pass to its caller. LoginMessages gives the refusal texts that logIn
 * uses, so the command line and the login dialog word them alike.
 */
#include "startup.h"

#include "core/database.h"
#include "core/schema/migrator.h"
#include "services/goods/barcodelibrary.h"
#include "services/members/birthdays.h"
#include "services/members/remindersettings.h"
#include "services/pos/posendday.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Every SQLite database file starts with these 16 bytes; an empty file is a new database.
bool isSqliteFileOrEmpty(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened passes this check, so the open below fails with SQLite's own
    // reason.
    if (!file.open(QIODevice::ReadOnly))
        return true; // SQLite reports why it cannot open the file
    const QByteArray signature("SQLite format 3", 16); // with its closing zero byte
    const QByteArray start = file.read(signature.size());
    // A non-empty file shorter than the header reads fewer bytes and fails the comparison, so only
    // an empty file or the exact header passes.
    return start.isEmpty() || start == signature;
}

} // namespace

namespace Startup {

std::unique_ptr<pk::Database> openDatabase(const QString &url, MissingDatabase missing, QString *error)
{
    const std::optional<pk::DatabaseUrl> parsed = pk::DatabaseUrl::parse(url, error);
    if (!parsed)
        return nullptr;
    // An in-memory database has no file, and other engines skip the check, so the existence and
    // header checks apply only to SQLite paths on disk.
    if (parsed->engine == pk::Engine::SQLite && parsed->path != u":memory:") {
        if (!QFileInfo::exists(parsed->path)) {
            // With Create, a missing file falls through to Database::open.
            if (missing == MissingDatabase::Refuse) {
                *error = QStringLiteral("数据库文件 %1 不存在。新建数据库请使用 pkhost --init。").arg(parsed->path);
                return nullptr;
            }
        } else if (!isSqliteFileOrEmpty(parsed->path)) {
            *error = QStringLiteral("不是本系统的数据库：%1（不是 SQLite 数据库文件）").arg(parsed->path);
            return nullptr;
        }
    }
    try {
        std::unique_ptr<pk::Database> db = pk::Database::open(*parsed);
        // The schema upgrade runs on every open. A DbError from the open or the upgrade drops the
        // database object and returns null with the user message.
        pk::SchemaMigrator::upgrade(*db);
        return db;
    } catch (const pk::DbError &e) {
        *error = pk::userMessage(e);
        return nullptr;
    }
}

QString readPasswordFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("无法读取密码文件 %1：%2").arg(path, file.errorString());
        return QString();
    }
    // Only the first line counts, and trimming removes its line end and spaces, so a line of
    // blanks counts as no password.
    const QString password = QString::fromUtf8(file.readLine()).trimmed();
    if (password.isEmpty())
        *error = QStringLiteral("密码文件 %1 中没有密码。").arg(path);
    // The empty string comes back with the error set, so callers must check the error as well as
    // the result.
    return password;
}

std::optional<pk::UserRecord> logIn(pk::UserStore &users, const QString &name, const QString &password, const QDateTime &now,
                                    QString *error)
{
    // An empty password is refused here and never reaches UserStore::login.
    if (password.isEmpty()) {
        *error = QStringLiteral("没有输入密码。");
        return std::nullopt;
    }
    try {
        const pk::UserStore::Login login = users.login(name, password, now);
        if (login.outcome == pk::UserStore::LoginOutcome::Accepted)
            return login.user;
        *error = LoginMessages::refusal(login);
    } catch (const pk::DbError &e) {
        *error = LoginMessages::databaseError(e);
    }
    return std::nullopt;
}

int buildBarcodeLibrary(const QString &csvPath, const QString &libraryPath, QTextStream &messages)
{
    const pk::BarcodeLibrary::BuildReport report = pk::BarcodeLibrary::build(csvPath, libraryPath);
    // Bad lines are listed even when the build failed, always before the closing message.
    for (const pk::BarcodeLibrary::BadLine &bad : report.badLines)
        messages << QStringLiteral("第 %1 行：%2").arg(QString::number(bad.line), bad.reason) << Qt::endl;
    if (!report.written) {
        messages << report.error << Qt::endl;
        return 1;
    }
    // For example, 120 goods written and 3 bad lines give the written count, then the skipped
    // count 3, then the full stop, all on one line.
    messages << QStringLiteral("条码库 %1 已写入 %2 种货品").arg(QDir::toNativeSeparators(libraryPath), QString::number(report.rowsWritten));
    if (!report.badLines.isEmpty())
        messages << QStringLiteral("，跳过 %1 行").arg(report.badLines.size());
    messages << QStringLiteral("。") << Qt::endl;
    return 0;
}

int runEndOfDay(pk::Database &db, const pk::UserRecord &user, int amountDecimals, const QDateTime &now, QTextStream &messages)
{
    const QString formClass = QStringLiteral("TFBasePOSEndDay");
    try {
        // Admins skip the rights check. For others a missing rights entry counts as 0, so the run
        // is refused with status 1 before PosEndDay is made.
        if (!user.isAdmin && pk::UserStore(db).rights(user.id, formClass).value_or(0) == 0) {
            messages << QStringLiteral("您没有使用【零售日结】的权限，请与系统管理员联系！") << Qt::endl;
            return 1;
        }
        const pk::PosEndDay::Result result = pk::PosEndDay(db).run({amountDecimals, now, user.name});
        // A run that found 0 receipts still succeeds with status 0; only its message differs.
        messages << (result.receipts == 0 ? pk::PosEndDay::NothingToClose : pk::PosEndDay::Finished) << Qt::endl;
        return 0;
    } catch (const pk::PosEndDayRefused &e) {
        // A refusal and a database error both print the Failed prefix and then the reason, and
        // both end in status 1.
        messages << pk::PosEndDay::Failed << e.text() << Qt::endl;
    } catch (const pk::DbError &e) {
        messages << pk::PosEndDay::Failed << pk::userMessage(e) << Qt::endl;
    }
    return 1;
}

Reminders remindersAtStart(pk::Database &db, const QDateTime &now)
{
    const pk::ReminderSettings settings = pk::ReminderSettings::read(db);
    Reminders reminders;
    reminders.warnings = settings.warningsAtStart;
    // Because && stops at a false setting, the member query runs only when birthday reminders are
    // on at start. A DbError from it reaches the caller.
    reminders.birthdays = settings.birthdaysAtStart && !pk::birthdays::dueMembers(db, now, settings.birthdayDays).isEmpty();
    return reminders;
}

} // namespace Startup

namespace LoginMessages {

QString refusal(const pk::UserStore::Login &login)
{
    // Locked puts the wait into the text, e.g. a secondsToWait of 30 gives 30 seconds. Accepted,
    // Refused and any unlisted value all fall through to the generic wrong-name-or-password text.
    switch (login.outcome) {
    case pk::UserStore::LoginOutcome::Locked:
        return QStringLiteral("登录失败次数过多，请 %1 秒后再试。").arg(login.secondsToWait);
    case pk::UserStore::LoginOutcome::Stopped:
        return QStringLiteral("此用户已停用！");
    case pk::UserStore::LoginOutcome::Accepted:
    case pk::UserStore::LoginOutcome::Refused:
        break;
    }
    return QStringLiteral("用户名或密码错误！");
}

QString databaseError(const pk::DbError &error)
{
    return QStringLiteral("登录时数据库出错，请检查数据库后再试。\n%1").arg(error.text());
}

} // namespace LoginMessages
