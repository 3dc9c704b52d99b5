#pragma once

#include "framework/tfbaselist.h"

#include <optional>

class QButtonGroup;
class QComboBox;
class QLineEdit;

// "会员资料": the members, grouped in the tree by member category, narrowed by card kind and,
// on the rows loaded, by their points. New cards come one by one through the record editor
// or in batches; with Varden member cards the card writer is one command away.
class TFBasePosVIPList : public TFBaseList
{
    Q_OBJECT

public:
    explicit TFBasePosVIPList(QWidget *parent = nullptr);

public Q_SLOTS:
    // "类型选择": the kind's rows, with an empty find condition.
    void kindChosen(int index);
    // "查找" of "积分查询".
    void sbt_PointsFindClick();
    void sbt_CreateClick();
    void sbt_VardenClick();

protected:
    void rowsLoaded() override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildKindChoice();
    QWidget *buildPointsQuery();
    void buildDetailPage();
    void applyPointsFilter();
    void showFooters();

    QComboBox *m_kind = nullptr;
    QButtonGroup *m_pointsColumn = nullptr;
    QComboBox *m_pointsOperator = nullptr;
    QLineEdit *m_pointsValue = nullptr;
    std::optional<pk::RowFilter> m_pointsFilter;
    bool m_footersShown = false;
};
