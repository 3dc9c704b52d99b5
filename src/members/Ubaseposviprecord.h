#pragma once

#include "framework/tfbasecom.h"

#include "services/members/pointsrules.h"

class DBGrid;
class DBLookupCombo;
class QTimeEdit;
class QWidget;

// "会员积分规则": the points rules the tills read when they start, on four pages over the six
// rule tables, written together by one save.
class TFBasePosVIPRecord : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBasePosVIPRecord(QWidget *parent = nullptr);

public Q_SLOTS:
    void sbt_SaveClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

private:
    QWidget *parametersPage();
    QWidget *scoresPage();
    QWidget *rebatesPage();
    QWidget *multipliersPage();
    // A grid with its "增加" and "删除" under a title.
    QWidget *gridWithCommands(const QString &title, DBGrid *grid, const std::function<void()> &add, const std::function<void()> &remove);
    DBGrid *editableGrid(pk::Dataset *dataset, const QString &name);
    // The member category drop-down of a panel: choosing one copies its name into VTName.
    void copyCategoryName(DBLookupCombo *lookup, pk::Dataset *dataset);
    // A time of day bound to a column of the multipliers.
    QTimeEdit *timeEdit(const QString &column);
    // Asks the branch permission of the rules; true when refused.
    bool branchRefuses();
    void deleteRow(pk::Dataset &dataset, const QString &question);
    void addCategory();
    void addGoods();
    void setColumns();
    bool save();

    pk::PointsRules m_rules;
    bool m_started = false;
    DBGrid *m_upgradeGrid = nullptr;
    DBGrid *m_categoryGrid = nullptr;
    DBGrid *m_goodsGrid = nullptr;
    DBGrid *m_rebateGrid = nullptr;
    DBGrid *m_multiplierGrid = nullptr;
    QList<DBLookupCombo *> m_categoryLookups;
    QList<std::pair<QTimeEdit *, QString>> m_times;
};
