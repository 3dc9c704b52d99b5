#pragma once

#include "framework/tfbasecom.h"

#include "core/listquery.h"

class DBGrid;
class FindBar;
class GroupingTree;
class QButtonGroup;
class QLabel;
class QTabWidget;
class QToolBar;
class StockSummaryModel;

// "货品库存量": the stock of every goods item in use over all stores, with its value,
// retail value and margin, its running totals and a quantity and an amount column for
// each store; a second page shows the goods sold in several units, in each unit. Read
// only, but for stopping a goods item.
class TFBaseStoreSum : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseStoreSum(QWidget *parent = nullptr);

    StockSummaryModel *baseUnits() const { return m_baseUnits; }
    StockSummaryModel *units() const { return m_units; }
    DBGrid *activeGrid() const;

public Q_SLOTS:
    void sbt_FindClick();
    void sbt_ColumnsClick();
    void sbt_PrintClick();
    void sbt_ExportClick();
    void sbt_QuitClick();
    void pm_StopGoodsClick();
    void TVClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The main window told (message 1124).
    bool closingSteps() override;

private:
    // Reads the summary under the find condition and the tree's choice.
    void load();
    // The find bar's condition, or false when it cannot be made (the user is told).
    bool buildFind();
    // Captions, formats, widths and visibility from the "StoreSum" layout, then the cost masks.
    void applyLayout();
    void showPictures(DBGrid *grid);

    StockSummaryModel *m_baseUnits = nullptr;
    StockSummaryModel *m_units = nullptr;
    DBGrid *m_baseGrid = nullptr;
    DBGrid *m_unitGrid = nullptr;
    QTabWidget *m_pages = nullptr;
    QToolBar *m_toolBar = nullptr;
    FindBar *m_findBar = nullptr;
    GroupingTree *m_groups = nullptr;
    QButtonGroup *m_shown = nullptr;
    QLabel *m_picture1 = nullptr;
    QLabel *m_picture2 = nullptr;
    pk::listquery::Predicate m_find;
    pk::listquery::Predicate m_tree;
    QString m_store; // the store that gets columns under the "仓库" grouping; empty: every store
    bool m_opened = false;
};
