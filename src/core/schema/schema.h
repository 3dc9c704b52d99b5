#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace pk {
class Database;
class SqlDialect;
}

namespace pk::schema {

// The name of the row version column (see Table::rowVersion).
inline const QString RowVersionColumn = QStringLiteral("RowVer");
inline constexpr int RowVersionSince = 2;

enum class ColumnType {
    Identity, // auto-increment integer row key
    Integer,
    Text,     // text with a maximum length in characters
    Memo,     // text without a limit
    Bit,      // 0 or 1
    Money,    // amounts, exact to four decimals
    Decimal,  // quantities, rates and factors, exact to four decimals
    DateTime,
    Blob,
};

// What happens to referencing rows when the referenced row goes: Restrict refuses the
// change (the usual case: a used code can neither be deleted nor renamed); Cascade
// removes rows that only exist for their owner, such as its stock lines.
enum class RefAction { Restrict, Cascade };

struct Column
{
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0;
    bool notNull = false;
    QVariant defaultValue;
    int since = 1;
};

struct ForeignKey
{
    QString column;
    QString refTable;
    QString refColumn;
    RefAction onDelete = RefAction::Restrict;
};

struct Table
{
    QString name;
    int since = 1;
    QList<Column> columns;
    QList<QStringList> uniques;
    QList<QStringList> indexes;
    QList<ForeignKey> foreignKeys;
    QStringList checks;

    const Column *column(QStringView columnName) const;
    const Column *identity() const;
    // The row version: a number the database raises with every change of the row, so that
    // a program can tell whether a row it read has changed since. Every table with an
    // identity has one (from version 2 on).
    const Column *rowVersion() const;
};

// Fluent declaration of one table; column modifiers apply to the column declared last.
class TableBuilder
{
public:
    explicit TableBuilder(Table &table) : m_table(table) {}

    TableBuilder &identity(const QString &name = QStringLiteral("Aut_ID"));
    TableBuilder &text(const QString &name, int size);
    TableBuilder &memo(const QString &name);
    TableBuilder &integer(const QString &name);
    TableBuilder &bit(const QString &name);
    TableBuilder &money(const QString &name);
    TableBuilder &decimal(const QString &name);
    TableBuilder &dateTime(const QString &name);
    TableBuilder &blob(const QString &name);
    // A business code: required text, unique in its table.
    TableBuilder &code(const QString &name, int size);

    TableBuilder &required();
    TableBuilder &unique();
    TableBuilder &defaultsTo(const QVariant &value);
    TableBuilder &since(int version);
    TableBuilder &references(const QString &table, const QString &column, RefAction onDelete = RefAction::Restrict);

    TableBuilder &uniqueTogether(const QStringList &columns);
    TableBuilder &index(const QStringList &columns);
    TableBuilder &check(const QString &expression);

private:
    TableBuilder &add(const QString &name, ColumnType type, int size = 0);
    Column &last();

    Table &m_table;
};

// Work a version needs beyond creating its tables and columns, such as initial rows.
using MigrationStep = std::function<void(Database &)>;

// The database design of the whole program: every table, column, key and reference,
// each with the schema version that introduced it. DDL for both engines and the
// upgrade path between versions are derived from it.
class Schema
{
public:
    static const Schema &instance();

    int version() const { return m_version; }
    QList<const Table *> tables() const;
    const Table *table(QStringView name) const;
    // The column of that name in the first table that has one; result sets of joins use
    // it to know the type of a column whose table they do not name.
    const Column *anyColumn(QStringView columnName) const;

    // Statements that create a table with its keys, references and indexes, with the
    // columns it had at `version` (by default the version that introduced the table).
    QStringList createStatements(const Table &table, const SqlDialect &dialect, int version = 0) const;
    QString columnDefinition(const Column &column, const SqlDialect &dialect) const;
    // Statements that bring a database from `version - 1` to `version` (tables and columns only).
    QStringList upgradeStatements(int version, const SqlDialect &dialect) const;
    // Statements that make the database raise the row versions of every table that has one
    // at `version`; they may run again without harm.
    QStringList rowVersionStatements(int version, const SqlDialect &dialect) const;
    const QList<MigrationStep> stepsOf(int version) const;
    // Steps that convert the data of a database made by an older version (a new database
    // is made with every table as it is now, and needs none of them).
    const QList<MigrationStep> conversionsOf(int version) const;

    // Declaration interface, used while the schema is being built.
    TableBuilder define(const QString &name, int since = 1);
    void addStep(int version, MigrationStep step);
    void addConversion(int version, MigrationStep step);
    void setVersion(int version) { m_version = version; }

private:
    int m_version = 1;
    std::vector<std::unique_ptr<Table>> m_tables; // stable addresses for the builders
    QList<std::pair<int, MigrationStep>> m_steps;
    QList<std::pair<int, MigrationStep>> m_conversions;
};

// Declarations, one function per group of tables.
void declareFrameworkTables(Schema &schema);
void declareDictionaryTables(Schema &schema);
void declareGoodsTables(Schema &schema);
void declareStockTables(Schema &schema);
void declareAssetTables(Schema &schema);
void declareHostTables(Schema &schema);
void declareMemberTables(Schema &schema);
void declarePointsTables(Schema &schema);
void declarePosTables(Schema &schema);
void declareInitialData(Schema &schema);
void declareUpgrades(Schema &schema);

} // namespace pk::schema
