#pragma once

#include "commandbar.h"
#include "dbgrid.h"
#include "tfbasecom.h"

#include "core/dataset.h"
#include "core/listquery.h"
#include "core/treetable.h"

class FindBar;
class QMenu;
class QStatusBar;
class QToolBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TFBaseInf;

// The frame of the master-data lists (goods, clients, vendors, assets, members): a child
// window with a filter tree on the left, the rows in a grid laid out from Dit_Grid, and a
// find bar above. Rows are added, edited and viewed in a record editor, deleted, printed
// and exported. A concrete list names its statement, its layout name, the table rows are
// deleted from and its tree groupings.
class TFBaseList : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseList(QWidget *parent = nullptr);

    pk::Dataset *query() { return &m_query; }
    DBGrid *grid() const { return m_grid; }
    QTreeWidget *tree() const { return m_tree; }
    FindBar *findBar() const { return m_findBar; }
    QTabWidget *pages() const { return m_pages; }
    // The page of the filter tree; concrete lists may put a grouping chooser above the tree.
    QVBoxLayout *filterLayout() const { return m_filterLayout; }
    // The page of the rows; concrete lists may put a bar above the grid.
    QVBoxLayout *listLayout() const { return m_listLayout; }
    const QString &viewName() const { return m_viewName; }
    // The code column of the current grouping and the code of the node clicked last ("%"
    // for "全部"); a record editor's new rows take them.
    const QString &presetColumn() const { return m_presetColumn; }
    const QString &presetValue() const { return m_presetValue; }

    // Fills the grid: the base statement narrowed by `find` and by the tree's condition.
    void Load(const QString &viewName, const pk::listquery::Predicate &find);
    // The rows again, under the current find and tree conditions.
    void reload();
    // The filter tree of a grouping: the tree table's codes (`codeColumn`) and captions, and
    // the list's column the codes filter (`filterColumn`).
    void BuildTree(const QString &codeColumn, const pk::CategoryCaption &caption, const QString &filterColumn);

public Q_SLOTS:
    virtual void FindFieldChanged();
    // Opens the record editor of the current row; mode 0 view, 1 edit, 2 new.
    virtual void OpenRecord(const QString &viewName, int mode);
    void sbt_FindClick();
    void sbt_AddClick();
    void pm_EditClick();
    virtual void sbt_DeleteClick();
    void sbt_DetailClick();
    // Prints the grid through the host; a list with a second grid prints the one shown.
    virtual void sbt_PrintClick();
    void sbt_ColumnsClick();
    void sbt_ExportClick();
    void sbt_QuitClick();
    void TVClick(QTreeWidgetItem *item);

protected:
    // The declaration, made by the concrete list in its constructor before Load: the layout
    // name, the statement, the table rows are deleted from, and the record editor's class.
    void setList(const QString &viewName, const QString &baseStatement, const QString &deleteTable, const QString &editorClass);
    // Cost columns, shown as "*******" to users who may not see cost prices.
    void setCostColumns(const QSet<QString> &columns) { m_costColumns = columns; }
    void setTreeTable(const QString &table) { m_treeTable = table; }
    // The rows in the order of this column (with its table alias), e.g. by code.
    void setOrderColumn(const QString &column);
    // After an editor closes, the list moves back to the row with the same value here.
    void setRelocateColumn(const QString &column) { m_relocateColumn = column; }
    // Replaces the tree's condition, as a node click does (a concrete list's own choice of
    // rows, say); the next Load applies it.
    void setTreeCondition(const pk::listquery::Predicate &condition) { m_treeCondition = condition; }
    // Opens a record editor by class name on the current row, then reloads the list.
    void openEditor(const QString &editorClass, int mode);
    // A command of the concrete list, after the frame's and before "关闭".
    CommandBar::Command addCommand(const CommandSpec &declared, std::function<void()> handler);
    // Hands an editor what it needs before it is shown (record key, mode, rights, preset).
    virtual void prepareEditor(TFBaseInf *editor, int mode);
    // The row is deleted after the question: from the delete table, or by `remove` (a
    // service that takes what belongs to the row with it), which returns why it refused
    // (empty when the row is gone) or throws DbError. Refusals by the concrete list come first.
    void deleteCurrentRow(const std::function<QString()> &remove = {});
    // Runs after every load of the rows: what a concrete list keeps over a re-query (a
    // filter on the loaded rows, say) is applied again here.
    virtual void rowsLoaded() {}

    void showEvent(QShowEvent *event) override;
    // Layouts kept, the main window told (message 1124).
    bool closingSteps() override;

    pk::Dataset m_query;

private:
    void saveLayout();
    void loadFindColumns();
    void updateStatus();
    QSet<QString> maskedColumns() const;

    QString m_viewName;
    QString m_baseStatement;
    QString m_deleteTable;
    QString m_editorClass;
    QSet<QString> m_costColumns;
    QString m_treeTable;
    QString m_relocateColumn;
    QString m_orderBy;
    QString m_presetColumn;
    QString m_presetValue;
    pk::listquery::Predicate m_find;
    pk::listquery::Predicate m_treeCondition;
    bool m_findColumnsLoaded = false;
    bool m_layoutApplied = false;
    bool m_opened = false;
    DBGrid *m_grid = nullptr;
    QTreeWidget *m_tree = nullptr;
    FindBar *m_findBar = nullptr;
    QTabWidget *m_pages = nullptr;
    QVBoxLayout *m_filterLayout = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QStatusBar *m_status = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_menu = nullptr;
};
