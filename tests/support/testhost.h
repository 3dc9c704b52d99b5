#pragma once

#include "host/databasehost.h"

#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QStringList>

#include <functional>

namespace pk::test {

// The host of the tests and of the scenario runner: the database-backed services of the
// real host, with every dialog answered from queues, every message box, log entry and
// window message recorded, and a clock, rights and settings that a test sets.
class TestHost : public DatabaseHost
{
public:
    explicit TestHost(Database &db);
    ~TestHost() override;

    struct Box
    {
        enum class Kind { Message, Question };
        Kind kind;
        QString text;
        QString title;
        MessageIcon icon;
        bool checked = false;
    };
    struct Sent
    {
        QString window;
        int message;
        qintptr wParam;
        qintptr lParam;
    };
    struct LogEntry
    {
        QString formClass;
        int action;
    };

    // Recorded.
    QList<Box> boxes;
    QList<Sent> sent;
    QList<LogEntry> log;
    QStringList openedDocuments;
    QStringList startedPrograms; // every program the forms asked the host to start
    struct Printed
    {
        QString title;
        bool preview;
        QList<QStringList> pages; // the texts of each page
    };
    QList<Printed> printed;
    struct SystemCall
    {
        QString module;
        QString param;
    };
    QList<SystemCall> systemCalls;
    // What the host's dialogs answer through their parameter (the column editor's "true").
    QQueue<QString> systemAnswers;
    // What went wrong that a test must not overlook (a question with no answer queued, a
    // box shown while a transaction is open ...).
    QStringList failures;
    // Called with each failure as it happens; test programs make it fail the running test.
    static void setFailureHandler(std::function<void(const QString &)> handler);

    // Queued answers.
    QQueue<bool> answers;
    QQueue<std::optional<FileChoice>> files;
    QQueue<std::optional<QString>> picks;

    // Rights: every bit unless set per class; denied classes are refused.
    QHash<QString, int> rightsByClass;
    QSet<QString> denied;
    bool goodsPriceVisible = true;

    void setNow(const QDateTime &now) { m_now = now; }
    void setOperatorName(const QString &name) { m_operator = name; }
    void setUserId(int id) { m_userId = id; }
    void setSysPath(const QString &path) { m_sysPath = path; }

    // The oldest box not yet checked, marked checked; null when there is none.
    Box *takeUncheckedBox();

    QString asSysPath() const override { return m_sysPath; }
    QDateTime now() const override { return m_now; }
    QString operatorName() const override { return m_operator; }
    int userId() const override { return m_userId; }

    bool checkRight(const QString &formClass, int &rights) override;
    bool checkGoodsPrice() override { return goodsPriceVisible; }
    void WriteLog(const QString &formClass, int action) override;

    void openSystem(const QString &module, QString &param, int a, int b) override;
    void poMenu(QMenu *menu, QWidget *button) override;
    QString openQuery(const QString &name) override;
    QString openPoQuery(const QString &name) override;

    QString ReadPassWordFromReg(const QString &key, const QString &name) override;
    void WritePassWordToReg(const QString &key, const QString &name, const QString &value) override;

    void showMessage(const QString &text, const QString &title, MessageIcon icon, QWidget *parent) override;
    bool askYesNo(const QString &text, const QString &title, MessageIcon icon, QWidget *parent) override;
    std::optional<FileChoice> getOpenFileName(const QString &title, const QString &filter, QWidget *parent) override;
    std::optional<FileChoice> getSaveFileName(const QString &title, const QString &filter, int filterIndex, QWidget *parent) override;
    void openDocument(const QString &path) override { openedDocuments << path; }
    // Records the program and answers as starting it would, without running it.
    bool startProgram(const QString &path) override;
    void printDocument(const report::ReportDocument &document, bool preview) override;
    void showChildWindow(QWidget *form) override;
    void sendMessage(const QString &windowClass, int message, qintptr wParam, qintptr lParam) override;

private:
    void fail(const QString &failure);
    // A window that waits for the user while a transaction is open keeps the database locked
    // and lets unrelated writes join the transaction: no form may do it.
    void checkNoTransactionOpen(const QString &text);

    QDateTime m_now;
    QString m_operator = QStringLiteral("测试员");
    int m_userId = 1;
    QString m_sysPath;
    QHash<QString, QString> m_registry;
};

} // namespace pk::test
