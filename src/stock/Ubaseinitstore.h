#pragma once

#include "framework/tfbasecom.h"

#include "core/listquery.h"

class DBGrid;
class FindBar;
class GroupingTree;
class OpeningStockModel;
class QLabel;

// "初始库存": the opening quantity of every goods item in every store, typed in until the
// first month-end close and saved together. The rows are narrowed by the filter tree and
// the find bar, and printed and exported as the lists are.
class TFBaseInitStore : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseInitStore(QWidget *parent = nullptr);

    OpeningStockModel *model() const { return m_model; }
    DBGrid *grid() const { return m_grid; }
    GroupingTree *groupingTree() const { return m_groups; }

public Q_SLOTS:
    void sbt_FindClick();
    void sbt_RefreshClick();
    // True when nothing is left unsaved.
    bool sbt_SaveClick();
    void sbt_PrintClick();
    void sbt_ExportClick();
    void sbt_QuitClick();
    void TVClick();

protected:
    void showEvent(QShowEvent *event) override;
    // Unsaved quantities asked about, the main window told (message 1124).
    bool closingSteps() override;

private:
    void placeWindow();
    // "没有仓库资料！..." and "没有货品资料！..." when either is missing; the form opens anyway.
    void checkData();
    void load(int rows = 0);
    // Before a quantity is typed: the edit right, and no month-end close yet (else every
    // typed quantity is dropped).
    bool mayEdit();
    void loadFindColumns();
    void showTotals();

    OpeningStockModel *m_model = nullptr;
    DBGrid *m_grid = nullptr;
    FindBar *m_findBar = nullptr;
    GroupingTree *m_groups = nullptr;
    QLabel *m_status = nullptr;
    pk::listquery::Predicate m_find;
    pk::listquery::Predicate m_tree;
    bool m_opened = false;
};
