#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"

class DBGrid;
class QComboBox;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace pk {
struct CollectedTable;
}

// "基础资料": the small classification tables entered quickly in a grid, one tab each; the
// tree-shaped ones show their tree and take new rows under the parent chosen ("从属于").
class TFBaseCollect : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseCollect(QWidget *parent = nullptr);

    pk::Dataset *rows() { return &m_rows; }
    DBGrid *grid() const { return m_grid; }
    QTabBar *tabs() const { return m_tabs; }
    QTreeWidget *tree() const { return m_tree; }
    QComboBox *parentChoice() const { return m_parent; }

public Q_SLOTS:
    void sbt_AddClick();
    // True when nothing is left unsaved.
    bool sbt_SaveClick();
    void sbt_CancelClick();
    void sbt_DeleteClick();
    void sbt_ClearParentClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

private:
    const pk::CollectedTable &table() const;
    void tabChanging(int index);
    void load();
    void layoutColumns();
    void buildTree();
    void treeClicked(QTreeWidgetItem *item);
    void finishTyping();
    // The unsaved rows asked about: Yes saves (false when refused), No drops them.
    bool settleChanges();

    pk::Dataset m_rows;
    DBGrid *m_grid = nullptr;
    QTabBar *m_tabs = nullptr;
    QTreeWidget *m_tree = nullptr;
    QWidget *m_parentBar = nullptr;
    QComboBox *m_parent = nullptr;
    int m_tab = 0;
    bool m_opened = false;
};
