#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace pk {

class Database;
class Dataset;

// One small dictionary of the basic-data collection: its tab caption, table, code and name
// columns, the column that must not be empty, and whether its codes form a tree.
struct CollectedTable
{
    QString caption;
    QString table;
    QString codeColumn;
    QString nameColumn;
    QString requiredColumn;
    bool tree = false;
};

// The basic-data collection: the classification tables entered quickly in a grid, with
// codes made for the new rows of the tree-shaped ones.
class BasicDataCollection
{
public:
    explicit BasicDataCollection(Database &db) : m_db(db) {}

    // The tables in tab order.
    static const QList<CollectedTable> &tables();

    // Captions and visibility the column layout (Dit_Grid) gives the table's columns: a row
    // with a title names its column and shows or hides it; rows without a title (the
    // look-up definitions) leave their column as it is.
    struct ColumnTitle
    {
        QString field;
        QString title;
        bool shown = true;
    };
    QList<ColumnTitle> columnTitles(const CollectedTable &table) const;

    // Every row of the table, for editing in batch. Throws DbError.
    void open(Dataset &rows, const CollectedTable &table) const;

    struct Refusal
    {
        QString emptyColumn; // the required column left empty in the current row
        QString message;     // otherwise: no code is left at that level
    };
    // Saves the pending rows in one transaction. A row with its required column empty is
    // refused and becomes the current row; new rows of a tree without a code are numbered in
    // grid order as children of `parentCode` (empty: at the top), each with its LevelNum.
    // A refusal writes nothing. Throws DbError; the rows then stay pending, their codes
    // empty again.
    std::optional<Refusal> save(Dataset &rows, const CollectedTable &table, const QString &parentCode) const;

    // Deletes the current row at once. Throws DbError; the row then stays.
    void removeCurrent(Dataset &rows) const;

private:
    Database &m_db;
};

} // namespace pk
