#pragma once

#include "framework/tfbasecom.h"

#include <QStringList>

class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;

// "批量充值操作": recharges a list of members with one amount, at the head office, all in one
// transaction. The list is gathered here by card kind, category and card-number range and
// lives only as long as the form.
class TFBaseVIPCZope : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseVIPCZope(QWidget *parent = nullptr);

public Q_SLOTS:
    void sbt_AddClick();
    void sbt_DeleteClick();
    void sbt_RefreshClick();
    void sbt_CZClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList listedNumbers() const;

    bool m_started = false;
    QComboBox *m_kind = nullptr;
    QComboBox *m_category = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QStandardItemModel *m_list = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_remark = nullptr;
};
