#pragma once

#include "importfields.h"

#include "core/import/sheetreader.h"
#include "services/goods/goodsbook.h"

#include <QDateTime>
#include <QVariantList>

#include <functional>
#include <stdexcept>

namespace pk {
class Database;
}

namespace pk::importing {

// A row the checks turned away: its line in the file (the titles are line 1), why, and
// its cells as read, to be written back to a file for correcting.
struct RefusedRow
{
    int line = 0;
    QString reason;
    QStringList cells;
};

// A row ready to be written: one value per field of the kind, checked and converted
// (codes resolved, amounts as Money); a field left out is null.
struct AcceptedRow
{
    int line = 0;
    QVariantList values;
};

struct ImportCheck
{
    QStringList titles;
    QList<AcceptedRow> accepted;
    QList<RefusedRow> refused;
    QString refusal; // the whole import is refused (a month-end close, a mapping without a required field)
};

// The user cancelled while rows were written: nothing of the import remains.
class ImportCancelled : public std::runtime_error
{
public:
    ImportCancelled() : std::runtime_error("import cancelled") {}
};

// Brings a spreadsheet's rows into the database: first every row is checked with the
// rules the forms apply, against the database and against the other rows of the file;
// then the good rows are written through the services that save them by hand, all in one
// transaction, so that a failure or a cancel leaves the database as it was.
class SpreadsheetImport
{
public:
    struct Options
    {
        GoodsBook::SaveOptions goods; // what the installation decides about a saved goods item
        QString operatorName;         // for the ledger rows of members' balances
        QDateTime when;
    };

    SpreadsheetImport(Database &db, ImportKind kind, Options options = {});

    // The first row holds the titles. Nothing is written.
    ImportCheck check(const SheetRows &sheet, const Mapping &mapping) const;

    // Called after every written row with the number written so far; false stops the
    // import (ImportCancelled is thrown and nothing remains).
    using Progress = std::function<bool(qint64 written)>;
    // Writes the accepted rows. Throws DbError (nothing written) or ImportCancelled.
    void write(const ImportCheck &checked, const Progress &progress = {});

    // The refused rows as a sheet to correct: the file's titles with "错误原因" added, then
    // each row with its reason.
    static QList<QStringList> refusedSheet(const ImportCheck &checked);

private:
    void writeGoods(const ImportCheck &checked, const Progress &progress);
    void writeOpeningStock(const ImportCheck &checked, const Progress &progress);
    void writePartners(const ImportCheck &checked, const Progress &progress);
    void writeMembers(const ImportCheck &checked, const Progress &progress);

    Database &m_db;
    ImportKind m_kind;
    Options m_options;
};

} // namespace pk::importing
