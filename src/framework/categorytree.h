#pragma once

class QTreeWidget;
class QWidget;

// The category tree of the frames ("TV"): read-only, without a header, with the menu
// "展开全部" / "收拢全部".
QTreeWidget *newCategoryTree(QWidget *parent);
