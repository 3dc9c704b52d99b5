#pragma once

#include "framework/tfbasecom.h"

#include "core/dataset.h"
#include "core/listquery.h"

class DBGrid;
class GroupingTree;
class QComboBox;

// "打印盘点货品": the count sheet of one store, every goods item in use with its stock and
// an empty column for the counted quantity, narrowed by the filter tree, with rows struck
// off by hand, printed or exported. It writes nothing.
class TFrmStoreCheckPrint : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFrmStoreCheckPrint(QWidget *parent = nullptr);

    pk::Dataset *sheet() { return &m_sheet; }
    DBGrid *grid() const { return m_grid; }

    // The count sheet of one store as the worksheet reads it: its statement and values.
    static pk::listquery::Predicate statement(const QString &storeId, const pk::listquery::Predicate &tree);

public Q_SLOTS:
    void sbt_ClearClick();
    void sbt_ClearAllClick();
    void sbt_ColumnsClick();
    void sbt_ExportClick();
    void sbt_PrintClick();
    void sbt_QuitClick();
    void TVClick();

protected:
    void showEvent(QShowEvent *event) override;
    // The main window told (message 1124).
    bool closingSteps() override;

private:
    void load();
    // Widths and visibility from the "printCheckGoods" layout.
    void applyLayout();

    pk::Dataset m_sheet;
    DBGrid *m_grid = nullptr;
    GroupingTree *m_groups = nullptr;
    QComboBox *m_store = nullptr;
    pk::listquery::Predicate m_tree;
    bool m_opened = false;
};
