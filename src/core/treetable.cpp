/*
 * Answers the tree editor's questions against a category table whose codes carry their ancestry.
 * The constructor checks the names against the schema and keeps them quoted for every later query.
 * sibling() and child() both ask highestCode() for the largest code under a prefix at one level
 * and let treecode::next() step past it; when there is no next code, they return a refusal
 * instead. The static nodes() needs no LevelNum column.
 */
#include "treetable.h"

#include "codes.h"
#include "database.h"
#include "schema/schema.h"

#include <QSqlQuery>

namespace pk {

// Refusal texts for NewNode: child() gives TooDeep at the deepest level, and both give LevelFull
// when no next code exists.
const QString TreeTable::TooDeep = QStringLiteral("最大的级数为五级。所以不能增加了\n  :(");
const QString TreeTable::LevelFull = QStringLiteral("此级的编号已经用完（9999），不能再增加了！");

TreeTable::TreeTable(Database &db, const QString &table, const QString &codeColumn)
    : m_db(db)
{
    const schema::Table *definition = schema::Schema::instance().table(table);
    // Only known names, in the schema's own spelling, reach the SQL text; LevelNum is required
    // because highestCode() filters on it.
    if (!definition || !definition->column(codeColumn) || !definition->column(u"LevelNum"))
        throw DbError(DbErrorKind::Schema, StatementKind::Select, QStringLiteral("%1 不是分类表").arg(table));
    m_table = db.quote(definition->name);
    m_code = db.quote(definition->column(codeColumn)->name);
}

QString TreeTable::highestCode(const QString &pattern, int level) const
{
    // With no matching row MAX gives NULL, which reads as an empty string. Patterns arrive
    // LIKE-escaped, so a % or _ inside a code matches only itself.
    return m_db
        .scalar(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %1 LIKE ? ESCAPE '\\' AND LevelNum = ?").arg(m_code, m_table),
                {pattern, level})
        .toString();
}

TreeTable::NewNode TreeTable::sibling(const QString &code) const
{
    // Levels below 1 are clamped, so an empty code gives level 1, an empty parent and pattern "%",
    // which makes a new top-level node. A level-3 code keeps its first 2*SegmentLength characters
    // as the parent.
    const int level = std::max(1, treecode::level(code));
    const QString parent = code.left((level - 1) * treecode::SegmentLength);
    const std::optional<QString> next = treecode::next(parent, highestCode(QString(SqlDialect::escapeLike(parent) + u'%'), level));
    if (!next)
        return {QString(), level, LevelFull};
    return {*next, level, QString()};
}

TreeTable::NewNode TreeTable::child(const QString &code) const
{
    const int level = treecode::level(code);
    // The refusal reports the node's own level, not the level of the child.
    if (level >= treecode::MaxLevel)
        return {QString(), level, TooDeep};
    const std::optional<QString> next = treecode::next(code, highestCode(SqlDialect::escapeLike(code) + QStringLiteral("0%"), level + 1));
    if (!next)
        return {QString(), level + 1, LevelFull};
    return {*next, level + 1, QString()};
}

QList<CategoryNode> TreeTable::nodes(Database &db, const QString &table, const QString &codeColumn, const CategoryCaption &caption)
{
    const schema::Table *definition = schema::Schema::instance().table(table);
    if (!definition || !definition->column(codeColumn))
        throw DbError(DbErrorKind::Schema, StatementKind::Select, QStringLiteral("%1 不是分类表").arg(table));
    QStringList columns{db.quote(codeColumn)};
    for (const QString &column : caption.columns) {
        if (!definition->column(column))
            throw DbError(DbErrorKind::Schema, StatementKind::Select, QStringLiteral("%1 没有列 %2").arg(table, column));
        columns << db.quote(column);
    }
    QSqlQuery rows = db.exec(QStringLiteral("SELECT DISTINCT %1 FROM %2 ORDER BY %3").arg(columns.join(u", "), db.quote(table), columns.first()));
    QList<CategoryNode> nodes;
    while (rows.next()) {
        QString text = caption.format;
        // Each arg() fills the lowest remaining %n, so "[%1]-%2" with A and Bolts gives
        // "[A]-Bolts". Value 0 is the code, so caption columns start at 1.
        for (int i = 0; i < caption.columns.size(); ++i)
            text = text.arg(rows.value(i + 1).toString());
        nodes.append({rows.value(0).toString(), text});
    }
    return nodes;
}

bool TreeTable::hasDescendants(const QString &code) const
{
    // The node's own code also matches its prefix, so a count of 1 means only the node itself.
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %2 WHERE %1 LIKE ? ESCAPE '\\'").arg(m_code, m_table),
                       {QString(SqlDialect::escapeLike(code) + u'%')})
               .toInt()
        > 1;
}

} // namespace pk
