/*
 * Turns the declared database design into SQL for the engine a dialect describes, and keeps the
 * registered per-version work. Declaration functions fill one Schema through TableBuilder, which
 * appends columns, keys and checks to a Table that the Schema owns. Each table and column carries
 * the version that introduced it, and the upgrade path is derived from that. Per version,
 * upgradeStatements creates new tables or adds new columns, rowVersionStatements installs the row
 * version triggers, and stepsOf and conversionsOf return the registered work.
 */
#include "schema.h"

#include "../sqldialect.h"

namespace pk::schema {

// Names match case-insensitively and the first match wins; the result is nullptr when no column
// has the name.
const Column *Table::column(QStringView columnName) const
{
    for (const Column &c : columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const Column *Table::rowVersion() const
{
    return column(RowVersionColumn);
}

// Returns the first Identity column, the one identity() declares, or nullptr for a table without
// one.
const Column *Table::identity() const
{
    for (const Column &c : columns) {
        if (c.type == ColumnType::Identity)
            return &c;
    }
    return nullptr;
}

// A new column takes the table's version until since() overrides it. Integer, Bit, Money and
// Decimal columns default to 0; the other types get a default only through defaultsTo.
TableBuilder &TableBuilder::add(const QString &name, ColumnType type, int size)
{
    Column column;
    column.name = name;
    column.type = type;
    column.size = size;
    column.since = m_table.since;
    if (type == ColumnType::Bit || type == ColumnType::Money || type == ColumnType::Decimal || type == ColumnType::Integer)
        column.defaultValue = 0;
    m_table.columns << column;
    return *this;
}

// Every modifier acts on this column, so calling one before any column is declared trips the
// assertion in debug builds.
Column &TableBuilder::last()
{
    Q_ASSERT(!m_table.columns.isEmpty());
    return m_table.columns.last();
}

// The row version column comes with the identity. Its version is the later of 2 and the table's: a
// version-1 table gets RowVer by ALTER at version 2, while a version-3 table is created with it.
TableBuilder &TableBuilder::identity(const QString &name)
{
    add(name, ColumnType::Identity);
    last().notNull = true;
    Column version;
    version.name = RowVersionColumn;
    version.type = ColumnType::Integer;
    version.notNull = true;
    version.defaultValue = 0;
    version.since = std::max(RowVersionSince, m_table.since);
    m_table.columns << version;
    return *this;
}
TableBuilder &TableBuilder::text(const QString &name, int size) { return add(name, ColumnType::Text, size); }
TableBuilder &TableBuilder::memo(const QString &name) { return add(name, ColumnType::Memo); }
TableBuilder &TableBuilder::integer(const QString &name) { return add(name, ColumnType::Integer); }
TableBuilder &TableBuilder::bit(const QString &name) { return add(name, ColumnType::Bit); }
TableBuilder &TableBuilder::money(const QString &name) { return add(name, ColumnType::Money); }
TableBuilder &TableBuilder::decimal(const QString &name) { return add(name, ColumnType::Decimal); }
TableBuilder &TableBuilder::dateTime(const QString &name) { return add(name, ColumnType::DateTime); }
TableBuilder &TableBuilder::blob(const QString &name) { return add(name, ColumnType::Blob); }
// unique() here adds a one-column unique key, which createStatements names "uq_<table>_<column>".
TableBuilder &TableBuilder::code(const QString &name, int size) { return text(name, size).required().unique(); }

TableBuilder &TableBuilder::required()
{
    last().notNull = true;
    return *this;
}

TableBuilder &TableBuilder::unique()
{
    // The entry is the column name as declared; the table name is added only when the constraint
    // is named.
    m_table.uniques << QStringList{last().name};
    return *this;
}

TableBuilder &TableBuilder::defaultsTo(const QVariant &value)
{
    last().defaultValue = value;
    return *this;
}

// Only the last column moves to the given version; columns declared after it keep the table's
// version.
TableBuilder &TableBuilder::since(int version)
{
    last().since = version;
    return *this;
}

// The reference is recorded on the last column. createStatements also indexes that column unless a
// unique key or index already starts with it.
TableBuilder &TableBuilder::references(const QString &table, const QString &column, RefAction onDelete)
{
    m_table.foreignKeys << ForeignKey{last().name, table, column, onDelete};
    return *this;
}

TableBuilder &TableBuilder::uniqueTogether(const QStringList &columns)
{
    m_table.uniques << columns;
    return *this;
}

TableBuilder &TableBuilder::index(const QStringList &columns)
{
    m_table.indexes << columns;
    return *this;
}

TableBuilder &TableBuilder::check(const QString &expression)
{
    m_table.checks << expression;
    return *this;
}

const Schema &Schema::instance()
{
    // The lambda runs once, on the first call, and the static is initialized thread-safely. The
    // declare calls fix the order of m_tables, which table, anyColumn and upgradeStatements
    // follow. Upgrades come last because their steps may refer to tables declared before.
    static const Schema schema = [] {
        Schema s;
        declareFrameworkTables(s);
        declareDictionaryTables(s);
        declareGoodsTables(s);
        declareStockTables(s);
        declareAssetTables(s);
        declareHostTables(s);
        declareMemberTables(s);
        declarePointsTables(s);
        declarePosTables(s);
        declareInitialData(s);
        declareUpgrades(s);
        return s;
    }();
    return schema;
}

QList<const Table *> Schema::tables() const
{
    QList<const Table *> result;
    for (const auto &t : m_tables)
        result << t.get();
    return result;
}

const Table *Schema::table(QStringView name) const
{
    for (const auto &t : m_tables) {
        if (t->name.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    }
    return nullptr;
}

const Column *Schema::anyColumn(QStringView columnName) const
{
    for (const auto &t : m_tables) {
        if (const Column *c = t->column(columnName))
            return c;
    }
    return nullptr;
}

// The returned builder refers to the table just appended, so declarations chain on it.
TableBuilder Schema::define(const QString &name, int since)
{
    auto table = std::make_unique<Table>();
    table->name = name;
    table->since = since;
    m_tables.push_back(std::move(table));
    return TableBuilder(*m_tables.back());
}

void Schema::addStep(int version, MigrationStep step)
{
    m_steps.append({version, std::move(step)});
}

void Schema::addConversion(int version, MigrationStep step)
{
    m_conversions.append({version, std::move(step)});
}

// Conversions are returned in the order they were added; several may share a version.
const QList<MigrationStep> Schema::conversionsOf(int version) const
{
    QList<MigrationStep> steps;
    for (const auto &[v, step] : m_conversions) {
        if (v == version)
            steps << step;
    }
    return steps;
}

const QList<MigrationStep> Schema::stepsOf(int version) const
{
    QList<MigrationStep> steps;
    for (const auto &[v, step] : m_steps) {
        if (v == version)
            steps << step;
    }
    return steps;
}

namespace {

// Strings are single-quoted with inner quotes doubled, so O'Neil becomes 'O''Neil'; other values
// use their text form, so the integer 0 becomes 0.
QString literal(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString) {
        QString text = value.toString();
        text.replace(u'\'', QStringLiteral("''"));
        return u'\'' + text + u'\'';
    }
    return value.toString();
}

QString typeName(const Column &column, const SqlDialect &dialect)
{
    switch (column.type) {
    case ColumnType::Identity: return dialect.identityColumn();
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    case ColumnType::Text: return dialect.textType(column.size);
    case ColumnType::Memo: return dialect.textType(0);
    case ColumnType::Bit: return dialect.booleanType();
    case ColumnType::Money: return dialect.moneyType();
    case ColumnType::Decimal: return dialect.decimalType();
    case ColumnType::DateTime: return dialect.dateTimeType();
    case ColumnType::Blob: return dialect.blobType();
    }
    // This is reached only for a value outside the enum, and then yields an empty type.
    return QString();
}

QString quotedList(const QStringList &names, const SqlDialect &dialect)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << dialect.quoteIdentifier(n);
    return quoted.join(QStringLiteral(", "));
}

// For example, prefix "uq", table "Goods" and columns {"Code"} give "uq_goods_code". The name is
// lower-cased and cut to 63 characters, the identifier limit of PostgreSQL.
QString constraintName(const QString &prefix, const QString &table, const QStringList &columns)
{
    return (prefix + u'_' + table + u'_' + columns.join(u'_')).toLower().left(63);
}

} // namespace

QString Schema::columnDefinition(const Column &column, const SqlDialect &dialect) const
{
    const QString name = dialect.quoteIdentifier(column.name);
    QString sql = name + u' ' + typeName(column, dialect);
    // Identity returns before NOT NULL, DEFAULT and checks, even though identity() sets notNull;
    // the dialect's identity type must carry its own key.
    if (column.type == ColumnType::Identity)
        return sql;
    if (column.notNull)
        sql += QStringLiteral(" NOT NULL");
    if (column.defaultValue.isValid())
        sql += QStringLiteral(" DEFAULT ") + literal(column.defaultValue);
    if (column.type == ColumnType::Bit)
        sql += QStringLiteral(" CHECK (%1 IN (0, 1))").arg(name);
    if (column.type == ColumnType::Text) {
        // The dialect returns an empty string when it needs no length check, and then nothing is
        // appended.
        const QString sizeCheck = dialect.textSizeCheck(name, column.size);
        if (!sizeCheck.isEmpty())
            sql += u' ' + sizeCheck;
    }
    return sql;
}

QStringList Schema::createStatements(const Table &table, const SqlDialect &dialect, int version) const
{
    // The default version 0 means the table's own version. For a version-1 table this leaves out
    // RowVer (version 2), which upgradeStatements adds later by ALTER.
    const int atVersion = std::max(version, table.since);
    QStringList parts;
    for (const Column &c : table.columns) {
        if (c.since <= atVersion)
            parts << columnDefinition(c, dialect);
    }
    // Unique keys, references and checks are emitted whatever the version.
    for (const QStringList &u : table.uniques)
        parts << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)")
                     .arg(dialect.quoteIdentifier(constraintName(QStringLiteral("uq"), table.name, u)), quotedList(u, dialect));
    for (const ForeignKey &fk : table.foreignKeys) {
        QString clause = QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)")
                             .arg(dialect.quoteIdentifier(constraintName(QStringLiteral("fk"), table.name, {fk.column})),
                                  dialect.quoteIdentifier(fk.column), dialect.quoteIdentifier(fk.refTable),
                                  dialect.quoteIdentifier(fk.refColumn));
        if (fk.onDelete == RefAction::Cascade)
            clause += QStringLiteral(" ON DELETE CASCADE");
        parts << clause;
    }
    for (const QString &check : table.checks)
        parts << QStringLiteral("CHECK (%1)").arg(check);

    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
                      .arg(dialect.quoteIdentifier(table.name), parts.join(QStringLiteral(",\n  ")));

    // Index the referencing columns that no key already leads with: PostgreSQL does not
    // do it by itself, and deletes of referenced rows would scan the whole table.
    QList<QStringList> indexes = table.indexes;
    // A column counts as covered when a unique key or index starts with it, ignoring case. Indexes
    // added in this loop count too, so two references on one column get a single index.
    auto covered = [&](const QString &column) {
        auto leads = [&](const QStringList &cols) { return cols.first().compare(column, Qt::CaseInsensitive) == 0; };
        return std::any_of(table.uniques.begin(), table.uniques.end(), leads)
            || std::any_of(indexes.begin(), indexes.end(), leads);
    };
    for (const ForeignKey &fk : table.foreignKeys) {
        if (!covered(fk.column))
            indexes << QStringList{fk.column};
    }
    // CREATE TABLE stays first and the indexes follow; rebuildSqliteTable runs the first statement
    // alone and the rest after copying the rows.
    for (const QStringList &columns : indexes)
        statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                          .arg(dialect.quoteIdentifier(constraintName(QStringLiteral("ix"), table.name, columns)),
                               dialect.quoteIdentifier(table.name), quotedList(columns, dialect));
    return statements;
}

QStringList Schema::rowVersionStatements(int version, const SqlDialect &dialect) const
{
    QStringList statements;
    // Versions before 2 have no row versions, so nothing is returned, not even the dialect's
    // support statements.
    if (version < RowVersionSince)
        return statements;
    statements << dialect.rowVersionSupport();
    for (const auto &t : m_tables) {
        const Column *rowVersion = t->rowVersion();
        // A trigger is made only when both the table and its RowVer column exist at this version.
        if (t->since <= version && rowVersion && rowVersion->since <= version)
            statements << dialect.rowVersionTrigger(t->name, rowVersion->name);
    }
    // Dialects may return empty strings for parts they do not need; removing them keeps the
    // migrator from running empty statements.
    statements.removeAll(QString());
    return statements;
}

QStringList Schema::upgradeStatements(int version, const SqlDialect &dialect) const
{
    QStringList statements;
    for (const auto &t : m_tables) {
        // A table introduced at this version is created whole with its columns at that version, so
        // its columns are not also added by ALTER.
        if (t->since == version) {
            statements << createStatements(*t, dialect);
            continue;
        }
        // Tables from later versions do not exist yet and are skipped.
        if (t->since > version)
            continue;
        for (const Column &c : t->columns) {
            // Only columns introduced exactly at this version are added, so each column is added
            // once, on the step to its own version.
            if (c.since == version)
                statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                  .arg(dialect.quoteIdentifier(t->name), columnDefinition(c, dialect));
        }
    }
    return statements;
}

} // namespace pk::schema
