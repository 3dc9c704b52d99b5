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
    Connection,     // the database cannot be reached or opened
    DuplicateKey,   // a unique or primary key already holds the value
    ForeignKey,     // a reference to or from another table forbids the change
    NotNull,        // a required column was left empty
    InvalidValue,   // a value the column does not accept: text too long, a failed check
    Concurrency,    // the row was changed or removed by someone else meanwhile
    Schema,         // the database's schema is newer than this program, or damaged
    Other,
};

class DbError : public std::runtime_error
{
public:
    DbError(DbErrorKind kind, StatementKind statement, const QString &text, const QString &nativeCode = {});

    // Classifies an error that the given driver ("QSQLITE", "QPSQL") raised for a statement of the given kind.
    static DbError fromSqlError(const QString &driverName, const QSqlError &error, StatementKind statement);

    DbErrorKind kind() const { return m_kind; }
    StatementKind statement() const { return m_statement; }
    const QString &text() const { return m_text; }
    const QString &nativeCode() const { return m_nativeCode; }

    bool isForeignKeyOnUpdate() const { return m_kind == DbErrorKind::ForeignKey && m_statement == StatementKind::Update; }
    bool isForeignKeyOnDelete() const { return m_kind == DbErrorKind::ForeignKey && m_statement == StatementKind::Delete; }

private:
    DbErrorKind m_kind;
    StatementKind m_statement;
    QString m_text;
    QString m_nativeCode;
};

DbErrorKind classifyNativeCode(const QString &driverName, const QString &nativeCode);

// The message a user sees when saving failed: a taken code, a code that documents
// still use, or the engine's own words for anything else.
QString saveErrorMessage(const DbError &error);
// The message a user sees when deleting failed: the row is still referenced, or the engine's text.
QString deleteErrorMessage(const DbError &error);

namespace messages {
inline const QString DuplicateCode = QStringLiteral("编号---重复！ 请重新输入！！！");
inline const QString CodeInUse = QStringLiteral("发生了业务，编号不可以修改");
inline const QString RowInUse = QStringLiteral("该数据已经发生了业务所以不能删除！！！");
inline const QString ChangedByOthers = QStringLiteral("数据已被其他用户修改，请刷新后再修改！");
} // namespace messages

} // namespace pk
