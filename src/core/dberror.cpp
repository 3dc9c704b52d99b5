#include "dberror.h"

#include <QHash>

namespace pk {

StatementKind statementKindOf(QStringView sql)
{
    sql = sql.trimmed();
    qsizetype end = 0;
    while (end < sql.size() && sql[end].isLetter())
        ++end;
    const QStringView word = sql.left(end);
    if (word.compare(u"select", Qt::CaseInsensitive) == 0 || word.compare(u"with", Qt::CaseInsensitive) == 0)
        return StatementKind::Select;
    if (word.compare(u"insert", Qt::CaseInsensitive) == 0)
        return StatementKind::Insert;
    if (word.compare(u"update", Qt::CaseInsensitive) == 0)
        return StatementKind::Update;
    if (word.compare(u"delete", Qt::CaseInsensitive) == 0)
        return StatementKind::Delete;
    return StatementKind::Other;
}

DbError::DbError(DbErrorKind kind, StatementKind statement, const QString &text, const QString &nativeCode)
    : std::runtime_error(text.toStdString())
    , m_kind(kind)
    , m_statement(statement)
    , m_text(text)
    , m_nativeCode(nativeCode)
{
}

DbError DbError::fromEngine(const QString &driverName, const QString &nativeCode, const QString &engineText, StatementKind statement)
{
    DbError error(classifyNativeCode(driverName, nativeCode), statement, engineText.trimmed(), nativeCode);
    error.m_engineText = true;
    return error;
}

DbError DbError::fromSqlError(const QString &driverName, const QSqlError &error, StatementKind statement)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    // QSqlError::type() is not used: the SQLite driver reports constraint failures as connection errors.
    return fromEngine(driverName, error.nativeErrorCode(), text, statement);
}

DbError DbError::connectionReopened(StatementKind statement, const QString &text)
{
    DbError error(DbErrorKind::Connection, statement, text);
    error.m_reopened = true;
    return error;
}

void DbError::setField(const QString &caption, int maxLength)
{
    m_fieldCaption = caption;
    m_fieldMaxLength = maxLength;
}

namespace {

DbErrorKind classifySqlState(const QString &state)
{
    static const QHash<QString, DbErrorKind> kinds = {
        {QStringLiteral("23505"), DbErrorKind::DuplicateKey},  // unique_violation
        {QStringLiteral("23503"), DbErrorKind::ForeignKey},    // foreign_key_violation
        {QStringLiteral("23502"), DbErrorKind::NotNull},       // not_null_violation
        {QStringLiteral("22001"), DbErrorKind::TextTooLong},   // string_data_right_truncation
        {QStringLiteral("23514"), DbErrorKind::InvalidValue},  // check_violation
        {QStringLiteral("22003"), DbErrorKind::InvalidValue},  // numeric_value_out_of_range
        {QStringLiteral("25006"), DbErrorKind::ReadOnly},      // read_only_sql_transaction
        {QStringLiteral("55P03"), DbErrorKind::Busy},          // lock_not_available: lock_timeout ran out
        {QStringLiteral("40P01"), DbErrorKind::Busy},          // deadlock_detected
        {QStringLiteral("40001"), DbErrorKind::Busy},          // serialization_failure
        {QStringLiteral("53100"), DbErrorKind::DiskFull},      // disk_full
        {QStringLiteral("57P01"), DbErrorKind::Connection},    // admin_shutdown: the server stops or ended this session
        {QStringLiteral("57P02"), DbErrorKind::Connection},    // crash_shutdown
        {QStringLiteral("57P03"), DbErrorKind::Connection},    // cannot_connect_now: the server is starting
    };
    if (state.startsWith(u"08")) // connection_exception and its subclasses
        return DbErrorKind::Connection;
    return kinds.value(state, DbErrorKind::Other);
}

DbErrorKind classifySqliteCode(int code)
{
    // Extended result codes that tell constraints apart; the rest by their primary code.
    switch (code) {
    case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
    case 2067: // SQLITE_CONSTRAINT_UNIQUE
        return DbErrorKind::DuplicateKey;
    case 787: // SQLITE_CONSTRAINT_FOREIGNKEY
        return DbErrorKind::ForeignKey;
    case 1299: // SQLITE_CONSTRAINT_NOTNULL
        return DbErrorKind::NotNull;
    case 275: // SQLITE_CONSTRAINT_CHECK: text lengths and value ranges alike are checks on SQLite
        return DbErrorKind::InvalidValue;
    default:
        break;
    }
    switch (code & 0xff) {
    case 5: // SQLITE_BUSY: the busy handler gave up waiting
    case 6: // SQLITE_LOCKED
        return DbErrorKind::Busy;
    case 8: // SQLITE_READONLY: file permissions, a read-only medium, PRAGMA query_only
        return DbErrorKind::ReadOnly;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return DbErrorKind::NotADatabase;
    case 13: // SQLITE_FULL
        return DbErrorKind::DiskFull;
    case 14: // SQLITE_CANTOPEN
        return DbErrorKind::Connection;
    default:
        return DbErrorKind::Other;
    }
}

QString quoted(const QString &caption)
{
    return u'“' + caption + u'”';
}

// The engine's words after a Chinese sentence, or a sentence of its own when it gave none.
QString withEngineText(const QString &sentence, const QString &engineText)
{
    return sentence + (engineText.isEmpty() ? QStringLiteral("数据库没有说明原因。") : engineText);
}

QString textTooLongMessage(const DbError &error)
{
    if (error.fieldCaption().isEmpty())
        return QStringLiteral("输入的内容超过了允许的长度，请缩短后再保存。");
    if (error.fieldMaxLength() > 0)
        return QStringLiteral("%1的内容超过了 %2 个字符，请缩短后再保存。").arg(quoted(error.fieldCaption())).arg(error.fieldMaxLength());
    return QStringLiteral("%1的内容太长，请缩短后再保存。").arg(quoted(error.fieldCaption()));
}

// SQLite reports a text longer than its column as a failed check, like any other check:
// the message names both possibilities instead of guessing.
QString invalidValueMessage(const DbError &error)
{
    if (error.fieldCaption().isEmpty())
        return QStringLiteral("输入的内容不符合要求（可能太长或超出了范围），请检查后再保存。");
    if (error.fieldMaxLength() > 0)
        return QStringLiteral("%1的内容不符合要求（最多 %2 个字符），请检查后再保存。").arg(quoted(error.fieldCaption())).arg(error.fieldMaxLength());
    return QStringLiteral("%1的内容不符合要求，请检查后再保存。").arg(quoted(error.fieldCaption()));
}

} // namespace

DbErrorKind classifyNativeCode(const QString &driverName, const QString &nativeCode)
{
    if (driverName == u"QPSQL")
        return classifySqlState(nativeCode);
    if (driverName == u"QSQLITE") {
        bool ok = false;
        const int code = nativeCode.toInt(&ok);
        return ok ? classifySqliteCode(code) : DbErrorKind::Other;
    }
    return DbErrorKind::Other;
}

QString userMessage(const DbError &error)
{
    // The rules for codes come first, whoever raised the error.
    switch (error.kind()) {
    case DbErrorKind::DuplicateKey:
        return messages::DuplicateCode;
    case DbErrorKind::ForeignKey:
        if (error.statement() == StatementKind::Update)
            return messages::CodeInUse;
        if (error.statement() == StatementKind::Delete)
            return messages::RowInUse;
        break;
    default:
        break;
    }
    if (!error.isEngineText() && !error.text().isEmpty())
        return error.text();

    switch (error.kind()) {
    case DbErrorKind::Connection:
        return withEngineText(messages::CannotConnect, error.text());
    case DbErrorKind::ReadOnly:
        return QStringLiteral("数据库是只读的，无法保存修改。请检查数据库文件的权限或联系管理员。");
    case DbErrorKind::Busy:
        return QStringLiteral("数据库正忙（其他电脑正在保存数据），请稍后再试。");
    case DbErrorKind::DiskFull:
        return QStringLiteral("磁盘空间已满，数据没有保存。请清理磁盘后再试。");
    case DbErrorKind::NotADatabase:
        return QStringLiteral("数据库文件已损坏或不是本系统的数据库。");
    case DbErrorKind::ForeignKey:
        return QStringLiteral("引用的资料不存在（可能已被其他用户删除），请重新选择后再保存。");
    case DbErrorKind::NotNull:
        return error.fieldCaption().isEmpty() ? QStringLiteral("有必须填写的内容没有填写，请补充后再保存。")
                                              : QStringLiteral("%1不能为空，请填写后再保存。").arg(quoted(error.fieldCaption()));
    case DbErrorKind::TextTooLong:
        return textTooLongMessage(error);
    case DbErrorKind::InvalidValue:
        return invalidValueMessage(error);
    case DbErrorKind::Concurrency:
        return messages::ChangedByOthers;
    case DbErrorKind::DuplicateKey:
    case DbErrorKind::Schema:
    case DbErrorKind::Other:
        break;
    }
    return withEngineText(messages::OperationFailed, error.text());
}

QString saveErrorMessage(const DbError &error)
{
    return userMessage(error);
}

QString deleteErrorMessage(const DbError &error)
{
    // Whatever statement a delete ran into a reference with, the row is still in use.
    if (error.kind() == DbErrorKind::ForeignKey)
        return messages::RowInUse;
    return userMessage(error);
}

} // namespace pk
