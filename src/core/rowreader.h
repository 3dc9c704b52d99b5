#pragma once

#include "columnstore.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace pk {

class Database;

// One value as the engine's client library hands it over: read in place, without a
// QVariant or a QString per cell. Valid until the reader moves on.
struct Cell
{
    enum class Type { Null, Integer, Real, Text, Bytes };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    const char *data = nullptr; // Text: UTF-8; Bytes: raw
    int size = 0;
};

// Runs a statement and hands its rows over cell by cell straight from the engine's
// client library. Large result sets load into the cached result sets this way: going
// through QSqlQuery costs a QVariant (and for text a QString) per cell before any of
// it is kept. Values are bound to the statement's "?" placeholders as Database binds
// them; errors raise DbError classified as Database classifies them.
class RowReader
{
public:
    static std::unique_ptr<RowReader> run(const Database &db, const QString &sql, const QVariantList &params);
    virtual ~RowReader() = default;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // What the engine says a column holds, when it says: a declared column type on SQLite,
    // the result type on PostgreSQL. Nothing for an SQLite expression.
    virtual std::optional<FieldKind> columnKind(int column) const = 0;
    virtual bool next() = 0;
    virtual Cell cell(int column) const = 0;
};

} // namespace pk
