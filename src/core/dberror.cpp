#include "dberror.h"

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

DbErrorKind classifyNativeCode(const QString &driverName, const QString &nativeCode)
{
    if (driverName == u"QPSQL") {
        if (nativeCode == u"23505")
            return DbErrorKind::DuplicateKey;
        if (nativeCode == u"23503")
            return DbErrorKind::ForeignKey;
        if (nativeCode == u"23502")
            return DbErrorKind::NotNull;
        if (nativeCode == u"22001" || nativeCode == u"23514" || nativeCode == u"22003")
            return DbErrorKind::InvalidValue;
        if (nativeCode.startsWith(u"08"))
            return DbErrorKind::Connection;
        return DbErrorKind::Other;
    }
    if (driverName == u"QSQLITE") {
        bool ok = false;
        const int code = nativeCode.toInt(&ok);
        if (!ok)
            return DbErrorKind::Other;
        switch (code) {
        case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
        case 2067: // SQLITE_CONSTRAINT_UNIQUE
            return DbErrorKind::DuplicateKey;
        case 787: // SQLITE_CONSTRAINT_FOREIGNKEY
            return DbErrorKind::ForeignKey;
        case 1299: // SQLITE_CONSTRAINT_NOTNULL
            return DbErrorKind::NotNull;
        case 275: // SQLITE_CONSTRAINT_CHECK: text lengths and value ranges are checks on SQLite
            return DbErrorKind::InvalidValue;
        case 14: // SQLITE_CANTOPEN
            return DbErrorKind::Connection;
        default:
            return DbErrorKind::Other;
        }
    }
    return DbErrorKind::Other;
}

DbError DbError::fromSqlError(const QString &driverName, const QSqlError &error, StatementKind statement)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    // QSqlError::type() is not used: the SQLite driver reports constraint failures as connection errors.
    return DbError(classifyNativeCode(driverName, error.nativeErrorCode()), statement, text, error.nativeErrorCode());
}

QString saveErrorMessage(const DbError &error)
{
    if (error.kind() == DbErrorKind::DuplicateKey)
        return messages::DuplicateCode;
    if (error.isForeignKeyOnUpdate())
        return messages::CodeInUse;
    return error.text();
}

QString deleteErrorMessage(const DbError &error)
{
    if (error.kind() == DbErrorKind::ForeignKey)
        return messages::RowInUse;
    return error.text();
}

} // namespace pk
