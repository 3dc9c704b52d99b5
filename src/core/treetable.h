#pragma once

#include <QString>

#include <QList>
#include <QStringList>

namespace pk {

class Database;

// A node of a category tree as the user sees it.
struct CategoryNode
{
    QString code;
    QString caption;
};

// How a category's caption reads: `format` with its %1, %2 ... filled from `columns`
// (the name alone by default; goods types show their auxiliary number first, "[%1]-%2").
struct CategoryCaption
{
    QStringList columns;
    QString format = QStringLiteral("%1");
};

// A category table whose codes carry the hierarchy: four more characters per level, at
// most five levels. Answers the questions the tree editor asks of the database.
class TreeTable
{
public:
    // Throws DbError (kind Schema) for a table or column the schema does not know.
    TreeTable(Database &db, const QString &table, const QString &codeColumn);

    struct NewNode
    {
        QString code;
        int level = 0;
        QString refusal; // why no node can be added there; empty when code is set
    };

    // A new sibling of the node with `code` (an empty code: a new top-level node): one
    // more than the highest code of that level under the same parent; gaps are not reused.
    NewNode sibling(const QString &code) const;
    // A new child of the node with `code`; only child codes whose last segment begins
    // with "0" are looked at, as the numbering has always done.
    NewNode child(const QString &code) const;
    // The node has rows below it.
    bool hasDescendants(const QString &code) const;

    // The nodes of a table of categories, in code order (parents before their children).
    // The table need not be a tree table: coded word lists group lists too. Throws DbError
    // for names the schema does not know.
    static QList<CategoryNode> nodes(Database &db, const QString &table, const QString &codeColumn, const CategoryCaption &caption);

    static const QString TooDeep; // "最大的级数为五级。所以不能增加了" + line break + "  :("
    static const QString LevelFull;

private:
    QString highestCode(const QString &pattern, int level) const;

    Database &m_db;
    QString m_table;
    QString m_code;
};

} // namespace pk
