#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

namespace pk {

// What kind of statement failed: a foreign-key refusal means "the code is in use" on an
// UPDATE and "the row is in use" on a DELETE, so the classification needs to know.
enum class StatementKind { Select, Insert, Update, Delete, Other };

StatementKind statementKindOf(QStringView sql);

// Why the database refused a statement, from the engine's native error code
// (SQLite extended result codes, PostgreSQL SQLSTATE), never from its message text.
enum class DbErrorKind {
    Connection,     // the database cannot be reached or opened, or the connection to it was lost
    ReadOnly,       // the database only reads: file permissions, a read-only server or session
    Busy,           // another connection held a lock longer than this one waits, or a deadlock
    DiskFull,       // no room left to write
    NotADatabase,   // the file is damaged or is no database of the engine
    DuplicateKey,   // a unique or primary key already holds the value
    ForeignKey,     // a reference to or from another table forbids the change
    NotNull,        // a required column was left empty
    TextTooLong,    // a text is longer than its column allows (PostgreSQL; SQLite reports a failed check)
    InvalidValue,   // a value the column does not accept: a failed check (on SQLite also a text
                    // too long), a number out of range
    Concurrency,    // the row was changed or removed by someone else meanwhile
    Schema,         // the database's schema is newer than this program, or damaged
    Other,
};

class DbError : public std::runtime_error
{
public:
    // An error this program raises; its text is written for the user.
    DbError(DbErrorKind kind, StatementKind statement, const QString &text, const QString &nativeCode = {});

    // An error the engine raised, classified by its native code. The engine's own text is
    // kept for the log and for errors of no known kind; users see userMessage().
    static DbError fromEngine(const QString &driverName, const QString &nativeCode, const QString &engineText,
                              StatementKind statement);
    // The same for an error that the given driver ("QSQLITE", "QPSQL") reported through Qt.
    static DbError fromSqlError(const QString &driverName, const QSqlError &error, StatementKind statement);
    // The connection was lost and is open again (or opens again as soon as the transaction
    // that lost it ends): running the command once more may simply work.
    static DbError connectionReopened(StatementKind statement, const QString &text);

    DbErrorKind kind() const { return m_kind; }
    StatementKind statement() const { return m_statement; }
    const QString &text() const { return m_text; }
    const QString &nativeCode() const { return m_nativeCode; }
    bool isEngineText() const { return m_engineText; }

    bool isForeignKeyOnUpdate() const { return m_kind == DbErrorKind::ForeignKey && m_statement == StatementKind::Update; }
    bool isForeignKeyOnDelete() const { return m_kind == DbErrorKind::ForeignKey && m_statement == StatementKind::Delete; }

    // Whether the same command may succeed when tried again unchanged: another PC's lock
    // may be gone by then, a lost connection has been opened again. Forms offer "是否重试？".
    bool isRetryable() const { return m_kind == DbErrorKind::Busy || m_reopened; }

    // Names the field whose value the engine refused, for a caller that knows which one it
    // was (a statement that writes one text field); userMessage() then names it. The engines
    // do not say which column was too long, and their texts are not parsed for it.
    void setField(const QString &caption, int maxLength = 0);
    const QString &fieldCaption() const { return m_fieldCaption; }
    int fieldMaxLength() const { return m_fieldMaxLength; }

private:
    DbErrorKind m_kind;
    StatementKind m_statement;
    QString m_text;
    QString m_nativeCode;
    bool m_engineText = false;
    bool m_reopened = false;
    QString m_fieldCaption;
    int m_fieldMaxLength = 0;
};

DbErrorKind classifyNativeCode(const QString &driverName, const QString &nativeCode);

// What a clerk is told about a failed command, in Chinese and saying what to do. Every
// kind has its message; a text this program wrote for the user is shown as written; the
// engine's own words appear only after a Chinese sentence, for errors of no known kind.
// Never empty.
QString userMessage(const DbError &error);

// The message a user sees when saving failed: a taken code, a code that documents still
// use, or userMessage() for anything else.
QString saveErrorMessage(const DbError &error);
// The message a user sees when deleting failed: the row is still referenced, or userMessage().
QString deleteErrorMessage(const DbError &error);

namespace messages {
inline const QString DuplicateCode = QStringLiteral("编号---重复！ 请重新输入！！！");
inline const QString CodeInUse = QStringLiteral("发生了业务，编号不可以修改");
inline const QString RowInUse = QStringLiteral("该数据已经发生了业务所以不能删除！！！");
inline const QString ChangedByOthers = QStringLiteral("数据已被其他用户修改，请刷新后再修改！");
inline const QString Reconnected = QStringLiteral("与数据库的连接已断开，已重新连接，请重试！");
inline const QString ConnectionLostInTransaction = QStringLiteral("与数据库的连接已断开，本次修改没有保存，请重试！");
inline const QString CannotConnect = QStringLiteral("无法连接数据库：");
inline const QString OperationFailed = QStringLiteral("数据库操作失败：");
} // namespace messages

} // namespace pk
