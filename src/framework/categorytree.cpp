/*
 * Builds the read-only category tree widget, whose context menu offers expand-all and collapse-all
 * actions, and fills it from a list of coded nodes, nesting each node under the code prefix before
 * it.
 */
#include "categorytree.h"

#include <QAction>
#include <QTreeWidget>

QTreeWidget *newCategoryTree(QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("TV"));
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy, the two actions added below are the tree's whole context menu.
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *expand = new QAction(QStringLiteral("展开全部"), tree);
    auto *collapse = new QAction(QStringLiteral("收拢全部"), tree);
    QObject::connect(expand, &QAction::triggered, tree, &QTreeWidget::expandAll);
    QObject::connect(collapse, &QAction::triggered, tree, &QTreeWidget::collapseAll);
    tree->addActions({expand, collapse});
    return tree;
}

QList<QTreeWidgetItem *> addCategoryNodes(QTreeWidget *tree, const QList<pk::CategoryNode> &nodes, int codeRole)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    // The chain of nodes from the top down to the last one added.
    QList<std::pair<QString, QTreeWidgetItem *>> chain;
    for (const pk::CategoryNode &node : nodes) {
        // Entries are popped until the last one in the chain is a strict prefix of this code. An
        // equal code is not a parent, so a duplicate code becomes a sibling. For example, after
        // "0001" and "00010002", the node "0002" pops both and goes to the top.
        while (!chain.isEmpty() && !(node.code.startsWith(chain.last().first) && node.code.size() > chain.last().first.size()))
            chain.removeLast();
        auto *item = chain.isEmpty() ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(chain.last().second);
        item->setText(0, node.caption);
        item->setData(0, codeRole, node.code);
        chain.append({node.code, item});
        items << item;
    }
    return items;
}
