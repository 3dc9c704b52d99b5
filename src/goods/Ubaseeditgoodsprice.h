#pragma once

#include "framework/dbgrid.h"
#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "core/listquery.h"

class FindBar;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

// "商品改价": the prices of many goods at once. The goods are chosen by a category tree and
// the find bar, their prices typed into the grid and saved, or one price recalculated from
// another for all of them ("批量改价"). Opened with the mode "Time" it edits time-limited
// prices and checks their dates. Every price change is kept in the price history.
class TFBaseEditGoodsPrice : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseEditGoodsPrice(QWidget *parent = nullptr);

    // The opener's mode: "Time" for time-limited prices.
    void setMode(const QString &mode);
    pk::Dataset *goods() { return &m_goods; }

public Q_SLOTS:
    void sbt_FindClick();
    void sbt_SetPriceClick();
    // True when nothing is left unsaved.
    bool sbt_SaveClick();
    void sbt_PrintClick();
    void sbt_ExportClick();
    void TVClick(QTreeWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

private:
    void group(int index);
    void load();
    // The goods the tree and the find bar choose, as a condition on B_Goods.
    pk::listquery::Predicate selection() const;
    bool datesRefused();
    void setColumns();
    // Asks about unsaved prices; false when a save the user chose was refused.
    bool settlePrices();

    pk::Dataset m_goods;
    DBGrid *m_grid = nullptr;
    FindBar *m_findBar = nullptr;
    QTreeWidget *m_tree = nullptr;
    QComboBox *m_grouping = nullptr;
    QString m_treeColumn;
    pk::listquery::Predicate m_find;
    pk::listquery::Predicate m_treeCondition;
    bool m_timePrices = false;
    bool m_placed = false;
};
