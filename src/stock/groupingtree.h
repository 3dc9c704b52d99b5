#pragma once

#include "core/dberror.h"
#include "core/listquery.h"
#include "core/treetable.h"

#include <QWidget>

class QButtonGroup;
class QTreeWidget;
class QTreeWidgetItem;

// A way of grouping the rows of a stock worksheet: the radio button's caption, the table
// whose codes fill the tree, and the worksheet's column those codes filter.
struct Grouping
{
    QString caption;
    QString table;
    QString codeColumn;
    pk::CategoryCaption nodeCaption;
    QString filterColumn; // with the alias the worksheet's statement gives its table
};

// The goods groupings the stock worksheets offer, each form in its own order. A store
// grouping filters the column its statement names the store by.
namespace goodsgrouping {
Grouping byType();
Grouping byUnit();
Grouping bySize();
Grouping byLocation();
Grouping byVendor();
Grouping byStore(const QString &filterColumn);
} // namespace goodsgrouping

// The filter tree of the stock worksheets: radio buttons choose the grouping, the tree
// shows its codes under a first node "全部", nested by their codes, and a click on a node
// gives the condition that keeps the rows of that code and the codes below it (the rows
// whose column begins with the node's code), or under "全部" the rows that have a code.
class GroupingTree : public QWidget
{
    Q_OBJECT

public:
    GroupingTree(const QList<Grouping> &groupings, QWidget *parent = nullptr);

    QTreeWidget *tree() const { return m_tree; }
    int current() const { return m_current; }
    const Grouping &grouping() const { return m_groupings.at(m_current); }

    // Chooses a grouping and fills the tree with its codes. Throws DbError.
    void build(int grouping);

    struct Choice
    {
        QString code;    // "%" for "全部"
        bool everything = false;
        pk::listquery::Predicate condition;
    };
    // The node selected, with its condition on the grouping's filter column; nothing when no
    // node is selected. The condition names the codes of the grouping's table that begin with
    // the node's code, so that the database finds the rows through the column's index (a
    // pattern would have it read every row). Throws DbError for a filter column that is no
    // plain name.
    std::optional<Choice> selected() const;

Q_SIGNALS:
    // The tree of a grouping the user chose could not be filled.
    void groupingFailed(const pk::DbError &error);
    void nodeClicked();

private:
    QList<Grouping> m_groupings;
    int m_current = 0;
    QButtonGroup *m_buttons = nullptr;
    QTreeWidget *m_tree = nullptr;
    QStringList m_codes; // of the grouping's table, in code order
};
