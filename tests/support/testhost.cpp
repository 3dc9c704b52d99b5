/*
 * Plays the application host's part in tests: it installs itself as the global host and records
 * each message box, question, print, log entry, started program and sent message in public lists
 * for tests to check. Questions, file dialogs, pickers and system calls are answered from queues
 * the test fills beforehand. An empty queue adds a failure text and returns a default instead of
 * waiting for a user. A box shown while a transaction is open is reported through fail, which also
 * calls the process-wide handler. The clock starts at a fixed moment, and the system path defaults
 * to the program's folder.
 */
#include "testhost.h"

#include "core/database.h"
#include "core/report/reportdocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QMenu>
#include <QWidget>

namespace pk::test {

namespace {
// Shared by every TestHost in the process, not owned by one instance.
std::function<void(const QString &)> g_failureHandler;
}

void TestHost::setFailureHandler(std::function<void(const QString &)> handler)
{
    g_failureHandler = std::move(handler);
}

// Only failures routed through here reach the handler; the unanswered-dialog failures below are
// appended to the list directly.
void TestHost::fail(const QString &failure)
{
    failures << failure;
    if (g_failureHandler)
        g_failureHandler(failure);
}

void TestHost::checkNoTransactionOpen(const QString &text)
{
    if (m_db.transactionDepth() > 0)
        fail(QStringLiteral("box \"%1\" shown while a transaction is open").arg(text));
}

TestHost::TestHost(Database &db)
    : DatabaseHost(db)
    , m_now(QDateTime(QDate(2026, 12, 12), QTime(9, 0)))
    , m_sysPath(QCoreApplication::applicationDirPath())
{
    setUser(UserRecord{1, QStringLiteral("测试员"), false, false});
    setHost(this);
}

// Clears the global host only if it still points at this instance, so a newer host is left in
// place.
TestHost::~TestHost()
{
    if (hasHost() && &host() == this)
        setHost(nullptr);
}

// Nothing is launched: the path is recorded, and the result is true only for an existing
// executable file.
bool TestHost::startProgram(const QString &path)
{
    startedPrograms << path;
    const QFileInfo program(path);
    return program.isFile() && program.isExecutable();
}

// Returns the oldest box not yet checked and marks it, so repeated calls walk the boxes in order;
// returns nullptr once all are checked.
TestHost::Box *TestHost::takeUncheckedBox()
{
    for (Box &box : boxes) {
        if (!box.checked) {
            box.checked = true;
            return &box;
        }
    }
    return nullptr;
}

// A denied form class returns true and leaves rights untouched. Otherwise rights come from
// rightsByClass, defaulting to right::All, and the result is false.
bool TestHost::checkRight(const QString &formClass, int &rights)
{
    if (denied.contains(formClass))
        return true;
    rights = rightsByClass.value(formClass, right::All);
    return false;
}

void TestHost::WriteLog(const QString &formClass, int action)
{
    log << LogEntry{formClass, action};
    DatabaseHost::WriteLog(formClass, action);
}

// The call is recorded with param's incoming value. param is replaced only when an answer is
// queued.
void TestHost::openSystem(const QString &module, QString &param, int, int)
{
    systemCalls << SystemCall{module, param};
    if (!systemAnswers.isEmpty())
        param = systemAnswers.dequeue();
}

// Each page's texts are stored for checks. With the artifacts folder set, each page is also
// painted at 827 × 1169, swapped when landscape, and saved as title-printcount-page.png.
void TestHost::printDocument(const report::ReportDocument &document, bool preview)
{
    Printed print{document.title, preview, {}};
    for (int page = 0; page < document.pageCount(); ++page)
        print.pages << document.pageTexts(page);
    printed << print;

    // With PK_ARTIFACTS_DIR set, every printed page is also kept as a picture to look at.
    const QString folder = qEnvironmentVariable("PK_ARTIFACTS_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QSize size = document.landscape ? QSize(1169, 827) : QSize(827, 1169);
    for (int page = 0; page < document.pageCount(); ++page) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        document.paintPage(painter, page, QRectF(QPointF(0, 0), size));
        painter.end();
        image.save(QDir(folder).filePath(QStringLiteral("%1-%2-%3.png").arg(document.title).arg(printed.size()).arg(page + 1)));
    }
}

void TestHost::poMenu(QMenu *menu, QWidget *)
{
    // A menu that drops down would wait for the user; its items are reached by name instead.
    Q_UNUSED(menu)
}

QString TestHost::openQuery(const QString &name)
{
    return openPoQuery(name);
}

// Each queued entry is optional: an empty entry yields an empty string, just as a missing answer
// does, except that the latter is also recorded as a failure.
QString TestHost::openPoQuery(const QString &name)
{
    if (picks.isEmpty()) {
        failures << QStringLiteral("picker %1 opened with no answer queued").arg(name);
        return QString();
    }
    return picks.dequeue().value_or(QString());
}

// Password entries live in an in-memory map keyed by key and name joined with a backslash.
QString TestHost::ReadPassWordFromReg(const QString &key, const QString &name)
{
    return m_registry.value(key + u'\\' + name);
}

void TestHost::WritePassWordToReg(const QString &key, const QString &name, const QString &value)
{
    m_registry.insert(key + u'\\' + name, value);
}

void TestHost::showMessage(const QString &text, const QString &title, MessageIcon icon, QWidget *)
{
    checkNoTransactionOpen(text);
    boxes << Box{Box::Kind::Message, text, title, icon};
}

// Answers are used in the order queued, one per question. With none left, the question fails and
// the reply is no.
bool TestHost::askYesNo(const QString &text, const QString &title, MessageIcon icon, QWidget *)
{
    checkNoTransactionOpen(text);
    boxes << Box{Box::Kind::Question, text, title, icon};
    if (answers.isEmpty()) {
        failures << QStringLiteral("question \"%1\" asked with no answer queued").arg(text);
        return false;
    }
    return answers.dequeue();
}

std::optional<FileChoice> TestHost::getOpenFileName(const QString &title, const QString &, QWidget *)
{
    if (files.isEmpty()) {
        failures << QStringLiteral("file dialog \"%1\" opened with no answer queued").arg(title);
        return std::nullopt;
    }
    return files.dequeue();
}

// Save dialogs draw from the same queue as open dialogs, and the filter index is ignored.
std::optional<FileChoice> TestHost::getSaveFileName(const QString &title, const QString &filter, int, QWidget *parent)
{
    return getOpenFileName(title, filter, parent);
}

// The form is shown directly, with no host window around it.
void TestHost::showChildWindow(QWidget *form)
{
    form->show();
}

void TestHost::sendMessage(const QString &windowClass, int message, qintptr wParam, qintptr lParam)
{
    sent << Sent{windowClass, message, wParam, lParam};
}

} // namespace pk::test
