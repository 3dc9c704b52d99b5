#pragma once

#include "core/treetable.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The category tree of the frames ("TV"): read-only, without a header, with the menu
// "展开全部" / "收拢全部".
QTreeWidget *newCategoryTree(QWidget *parent);

// Adds nodes (in code order) to the tree, each under the nearest node before it whose
// code begins its own ("0001" holds "00010002"), or at the top. The items come back in
// the order of the nodes; each holds its code in `codeRole`.
QList<QTreeWidgetItem *> addCategoryNodes(QTreeWidget *tree, const QList<pk::CategoryNode> &nodes, int codeRole);
