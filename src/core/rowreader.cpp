/*
 * Reads query results straight from the engine's native client handle, SQLite or PostgreSQL,
 * behind the RowReader interface. RowReader::run picks the reader for the engine, and the reader's
 * constructor prepares or sends the statement with its bound values. After that, next() moves one
 * row at a time and cell() points into the library's own memory for the current row. Both readers
 * hold the Database by reference and use it to raise errors, so it must outlive them. On
 * PostgreSQL the connection is shared with Qt's own queries, so pending results are drained before
 * it is used and before it is handed back.
 */
#include "rowreader.h"

#include "database.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDriver>
#include <QVarLengthArray>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace pk {

namespace {

// Pulls the raw client handle out of the Qt driver's QVariant. The type name must match, for
// example "sqlite3*" for an SQLite connection, before the data is read as a Handle pointer; a
// missing driver or another engine's handle raises a connection DbError instead.
template <typename Handle>
Handle *nativeHandle(const Database &db, const char *typeName)
{
    const QVariant handle = db.connection().driver() ? db.connection().driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        throw DbError(DbErrorKind::Connection, StatementKind::Other, QStringLiteral("数据库连接不可用"));
    // The variant's data is the pointer itself, so it is read through a pointer to a Handle
    // pointer.
    return *static_cast<Handle *const *>(handle.constData());
}

// ---- SQLite ------------------------------------------------------------------------

class SqliteReader final : public RowReader
{
public:
    // SQLite numbers its placeholders from 1, so parameter i binds to index i + 1. Each value
    // passes through the dialect's toBindValue first, so it binds in the same form Database gives
    // it.
    SqliteReader(const Database &db, const QString &sql, const QVariantList &params)
        : m_database(db)
        , m_db(nativeHandle<sqlite3>(db, "sqlite3*"))
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            fail(sql);
        for (int i = 0; i < params.size(); ++i)
            bind(i + 1, db.dialect().toBindValue(params.at(i)), sql);
        // m_sql is set only after prepare and every bind succeed; later errors from next() report
        // it.
        m_sql = sql;
    }
    // Finalizing releases the statement, and with it every Cell pointer handed out from it.
    ~SqliteReader() override { sqlite3_finalize(m_statement); }

    int columnCount() const override { return sqlite3_column_count(m_statement); }
    QString columnName(int column) const override { return QString::fromUtf8(sqlite3_column_name(m_statement, column)); }

    // Returns nothing when SQLite has no declared type, as for an expression column.
    std::optional<FieldKind> columnKind(int column) const override
    {
        const char *declared = sqlite3_column_decltype(m_statement, column);
        if (!declared)
            return std::nullopt;
        // SQLite's own rules for a declared type's affinity, plus the date and time types.
        const QByteArray type = QByteArray(declared).toUpper();
        // The order of the checks decides overlaps. "INT" comes first, so "BIGINT" and "INTEGER"
        // are Integer; "TIMESTAMP" is DateTime; "VARCHAR(20)" is Text. A declared type that
        // matches none of them, such as "NUMERIC", gives nothing.
        if (type.contains("INT"))
            return FieldKind::Integer;
        if (type.contains("DATE") || type.contains("TIME"))
            return FieldKind::DateTime;
        if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
            return FieldKind::Text;
        if (type.contains("BLOB"))
            return FieldKind::Bytes;
        if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB"))
            return FieldKind::Double;
        return std::nullopt;
    }

    bool next() override
    {
        // SQLITE_ROW means a row is ready, SQLITE_DONE ends the rows with false, and any other
        // code raises through fail, which does not return.
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(m_sql);
        return false;
    }

    // The pointers come from sqlite3_column_text or sqlite3_column_blob and stay valid only until
    // the next step or finalize. SQLITE_NULL falls to the default branch and leaves a Null cell.
    Cell cell(int column) const override
    {
        Cell cell;
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            cell.type = Cell::Type::Integer;
            cell.integer = sqlite3_column_int64(m_statement, column);
            break;
        case SQLITE_FLOAT:
            cell.type = Cell::Type::Real;
            cell.real = sqlite3_column_double(m_statement, column);
            break;
        case SQLITE_TEXT:
            cell.type = Cell::Type::Text;
            cell.data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
            // The byte count is read after the text, so it counts the UTF-8 form that was just
            // fetched.
            cell.size = sqlite3_column_bytes(m_statement, column);
            break;
        case SQLITE_BLOB:
            cell.type = Cell::Type::Bytes;
            cell.data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
            cell.size = sqlite3_column_bytes(m_statement, column);
            break;
        default:
            break;
        }
        return cell;
    }

private:
    // Integers and bools bind as 64-bit integers (true becomes 1), doubles and floats as doubles,
    // byte arrays as blobs, and every other type as its UTF-8 string.
    void bind(int index, const QVariant &value, const QString &sql)
    {
        int rc = SQLITE_OK;
        // A null QVariant of any type, or an invalid one, binds SQL NULL before its type is looked
        // at.
        if (value.isNull() || !value.isValid()) {
            rc = sqlite3_bind_null(m_statement, index);
        } else {
            switch (value.metaType().id()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(m_statement, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_statement, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local
                // QByteArray dies at the end of the case.
                rc = sqlite3_bind_blob64(m_statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text64(m_statement, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(sql);
    }

    [[noreturn]] void fail(const QString &sql) const
    {
        // The extended error code is read from the connection, so it describes the last call that
        // failed on it.
        const QString code = QString::number(sqlite3_extended_errcode(m_db));
        // The log shows the statement with its whitespace collapsed, cut to 300 characters.
        qWarning("SQL failed [%s]: %s", qUtf8Printable(code), qUtf8Printable(sql.simplified().left(300)));
        m_database.raise(DbError::fromEngine(QStringLiteral("QSQLITE"), code, QString::fromUtf8(sqlite3_errmsg(m_db)), statementKindOf(sql)));
    }

    // Borrowed: the reader never owns the Database.
    const Database &m_database;
    // Taken from Qt's driver and never closed here.
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
};

// ---- PostgreSQL ----------------------------------------------------------------------

// Type numbers of the built-in PostgreSQL types (pg_type.oid), fixed across versions.
namespace oid {
// Only these types are named in binds and in columnKind and cell; a column of any other type has
// no kind and is read as text.
constexpr Oid Bool = 16, Bytea = 17, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, Float4 = 700, Float8 = 701, BpChar = 1042,
              VarChar = 1043, Date = 1082, Timestamp = 1114, TimestampTz = 1184, Numeric = 1700;
}

// "?" placeholders become "$1", "$2" ...; quoted text, quoted names and comments are left alone.
QByteArray numberedPlaceholders(const QString &sql)
{
    // The text is scanned as UTF-8 bytes. That is sound because no byte of a multibyte character
    // is an ASCII quote, dash or "?". Example: a = ? AND b = '?' -- ?\n AND c = ? becomes a = $1
    // AND b = '?' -- ?\n AND c = $2.
    QByteArray out;
    const QByteArray in = sql.toUtf8();
    out.reserve(in.size() + 16);
    int number = 0;
    // quote holds the open quote character, or 0. Inside a quote every byte is copied until the
    // same character closes it. A doubled quote such as 'it''s' closes and at once reopens, so the
    // output is unchanged.
    char quote = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (quote) {
            out += c;
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '-' && i + 1 < in.size() && in.at(i + 1) == '-') {
            // A "--" comment runs to the newline. i stops just before the newline, so the next
            // pass of the loop copies it. With no newline, the rest of the text is the comment.
            const qsizetype end = in.indexOf('\n', i);
            out += in.mid(i, end < 0 ? -1 : end - i);
            i = end < 0 ? in.size() : end - 1;
        } else if (c == '?') {
            // Numbers follow the order of appearance, so the n-th "?" takes params[n-1].
            out += '$' + QByteArray::number(++number);
        } else {
            out += c;
        }
    }
    return out;
}

class PostgresReader final : public RowReader
{
public:
    PostgresReader(const Database &db, const QString &sql, const QVariantList &params)
        : m_database(db)
    {
        PGconn *connection = nativeHandle<PGconn>(db, "pg_conn*");
        // A query of Qt's on this connection may still be handing over its rows; the
        // connection takes no new statement until they are gone.
        while (PGresult *pending = PQgetResult(connection))
            PQclear(pending);

        // texts keeps the parameter bytes alive until the query is sent. values, lengths, formats
        // and types are the parallel arrays that PQsendQueryParams takes, one entry per parameter.
        QList<QByteArray> texts;
        QVarLengthArray<const char *, 8> values;
        QVarLengthArray<int, 8> lengths, formats;
        QVarLengthArray<Oid, 8> types;
        texts.reserve(params.size());
        for (const QVariant &param : params) {
            const QVariant value = db.dialect().toBindValue(param);
            Oid type = 0; // left for the server to infer from the statement
            int format = 0;
            // A null parameter gets a null value pointer, which libpq sends as SQL NULL; its empty
            // text only keeps the arrays in step.
            if (value.isNull() || !value.isValid()) {
                texts << QByteArray();
            } else if (value.metaType().id() == QMetaType::QByteArray) {
                texts << value.toByteArray();
                type = oid::Bytea;
                format = 1;
            } else {
                // Every other value is sent as text. Integer and floating types are declared int8
                // and float8; the rest, bools and dates among them, leave the type at 0.
                switch (value.metaType().id()) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::Short:
                    type = oid::Int8;
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    type = oid::Float8;
                    break;
                default:
                    break;
                }
                texts << value.toString().toUtf8();
            }
            values << (value.isNull() || !value.isValid() ? nullptr : texts.last().constData());
            lengths << int(texts.last().size());
            formats << format;
            types << type;
        }
        // Rows come one result at a time, as Qt's forward-only queries take them: the whole
        // result is never held twice (once by the client library, once by the dataset).
        m_connection = connection;
        // The last argument, 0, asks for results in text format, which is why cell() decodes bytea
        // and reads "t" for true. Single-row mode has to be set right after sending, before the
        // first PQgetResult.
        if (!PQsendQueryParams(connection, numberedPlaceholders(sql).constData(), int(params.size()), types.data(), values.data(),
                               lengths.data(), formats.data(), 0)
            || !PQsetSingleRowMode(connection))
            fail(sql, nullptr);
        // The first result is the first row (PGRES_SINGLE_TUPLE), or an empty final result when
        // there are no rows (PGRES_TUPLES_OK), or PGRES_COMMAND_OK for a statement that returns no
        // rows. Anything else, or no result at all, is an error.
        m_result = PQgetResult(connection);
        const ExecStatusType status = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
        if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            fail(sql, m_result);
        m_sql = sql;
    }
    ~PostgresReader() override
    {
        PQclear(m_result);
        // A reader left before its last row: the connection takes nothing new until the rest is read.
        if (!m_finished) {
            while (PGresult *rest = PQgetResult(m_connection))
                PQclear(rest);
        }
    }

    // In single-row mode each row's result carries the full column description, so the current
    // result answers these questions.
    int columnCount() const override { return PQnfields(m_result); }
    QString columnName(int column) const override { return QString::fromUtf8(PQfname(m_result, column)); }

    std::optional<FieldKind> columnKind(int column) const override
    {
        switch (PQftype(m_result, column)) {
        case oid::Int2:
        case oid::Int4:
        case oid::Int8: return FieldKind::Integer;
        case oid::Bool: return FieldKind::Bit;
        case oid::Float4:
        case oid::Float8: return FieldKind::Double;
        case oid::Numeric: return FieldKind::Decimal;
        case oid::Date:
        case oid::Timestamp:
        case oid::TimestampTz: return FieldKind::DateTime;
        case oid::Bytea: return FieldKind::Bytes;
        case oid::Text:
        case oid::VarChar:
        case oid::BpChar: return FieldKind::Text;
        default: return std::nullopt;
        }
    }

    // The first call uses the result the constructor already fetched; later calls fetch the next
    // one. With two rows: the first call returns true on row 1, the second swaps in row 2, and the
    // third gets the empty final result, drains the connection and sets m_finished. Every call
    // after that is false.
    bool next() override
    {
        if (m_finished)
            return false;
        if (!m_started) {
            m_started = true;
            if (PQresultStatus(m_result) == PGRES_SINGLE_TUPLE)
                return true;
        } else {
            PGresult *row = PQgetResult(m_connection);
            // A null result means the query is complete and is treated as the end.
            const ExecStatusType status = row ? PQresultStatus(row) : PGRES_TUPLES_OK;
            if (row && status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
                fail(m_sql, row);
            if (row && status == PGRES_SINGLE_TUPLE) {
                // The previous row is freed only now, so Cell pointers into it stay valid until
                // the reader moves on.
                PQclear(m_result);
                m_result = row;
                return true;
            }
            // The final empty result is discarded, and m_result keeps the last row, so columnCount
            // and columnName still answer.
            PQclear(row);
        }
        // The end: a last, empty result, then none.
        while (PGresult *rest = PQgetResult(m_connection))
            PQclear(rest);
        m_finished = true;
        return false;
    }

    // Row index 0 is used because each single-row result holds exactly one row. Numbers, numerics
    // and dates come back as text for the caller to parse; only bytea and bool are converted here.
    Cell cell(int column) const override
    {
        Cell cell;
        if (PQgetisnull(m_result, 0, column))
            return cell;
        const char *text = PQgetvalue(m_result, 0, column);
        const int size = PQgetlength(m_result, 0, column);
        const Oid type = PQftype(m_result, column);
        if (type == oid::Bytea) {
            size_t length = 0;
            // PQunescapeBytea turns the text form into raw bytes, for example \x4142 into "AB", in
            // memory that must be released with PQfreemem. The copy in m_bytes backs the cell, so
            // the next bytea cell replaces it.
            unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
            m_bytes = QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(length));
            PQfreemem(bytes);
            cell.type = Cell::Type::Bytes;
            cell.data = m_bytes.constData();
            cell.size = int(m_bytes.size());
            return cell;
        }
        if (type == oid::Bool) {
            cell.type = Cell::Type::Integer;
            // Booleans in text format arrive as "t" or "f" and become 1 or 0.
            cell.integer = text[0] == 't' ? 1 : 0;
            return cell;
        }
        cell.type = Cell::Type::Text;
        cell.data = text;
        cell.size = size;
        return cell;
    }

private:
    [[noreturn]] void fail(const QString &sql, PGresult *result)
    {
        // The SQLSTATE comes from the failing result. Without one, a broken connection is reported
        // as 08006 (connection failure), and any other case gets an empty code.
        const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const QString code = state ? QString::fromLatin1(state) : (PQstatus(m_connection) == CONNECTION_BAD ? QStringLiteral("08006") : QString());
        const QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_connection)).trimmed();
        qWarning("SQL failed [%s]: %s", qUtf8Printable(code), qUtf8Printable(sql.simplified().left(300)));
        // m_result is cleared when it is the result being freed, so the reader keeps no pointer to
        // freed memory.
        if (result == m_result)
            m_result = nullptr;
        PQclear(result);
        while (PGresult *rest = PQgetResult(m_connection))
            PQclear(rest);
        // Nothing of this reader touches the connection any more: Database may replace it.
        m_finished = true;
        m_database.raise(DbError::fromEngine(QStringLiteral("QPSQL"), code, text, statementKindOf(sql)));
    }

    const Database &m_database;
    PGconn *m_connection = nullptr;
    PGresult *m_result = nullptr;
    QString m_sql;
    // True once next() has used the result fetched by the constructor.
    bool m_started = false;
    // Set once the connection has been drained; after that the reader never touches the connection
    // again.
    bool m_finished = false;
    // Holds the decoded bytes of the last bytea cell; it is mutable because cell() is const.
    mutable QByteArray m_bytes;
};

} // namespace

std::unique_ptr<RowReader> RowReader::run(const Database &db, const QString &sql, const QVariantList &params)
{
    // Any engine other than PostgreSQL gets the SQLite reader; nativeHandle then raises a
    // connection error if the handle is not an SQLite one.
    db.requireConnection();
    if (db.engine() == Engine::PostgreSQL)
        return std::make_unique<PostgresReader>(db, sql, params);
    return std::make_unique<SqliteReader>(db, sql, params);
}

} // namespace pk
