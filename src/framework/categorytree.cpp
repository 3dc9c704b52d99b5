#include "categorytree.h"

#include <QAction>
#include <QTreeWidget>

QTreeWidget *newCategoryTree(QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QStringLiteral("TV"));
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *expand = new QAction(QStringLiteral("展开全部"), tree);
    auto *collapse = new QAction(QStringLiteral("收拢全部"), tree);
    QObject::connect(expand, &QAction::triggered, tree, &QTreeWidget::expandAll);
    QObject::connect(collapse, &QAction::triggered, tree, &QTreeWidget::collapseAll);
    tree->addActions({expand, collapse});
    return tree;
}
