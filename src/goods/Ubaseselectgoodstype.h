#pragma once

#include "framework/tfbasecom.h"

class QTreeWidget;

// "选择类型": picks one goods type of the lowest level from the type tree. The caller reads
// the chosen type after the modal call when the choice was confirmed.
class TFBaseSelectGoodsType : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseSelectGoodsType(QWidget *parent = nullptr);

    bool isConfirmed() const { return m_confirmed; }
    const QString &typeId() const { return m_typeId; }
    QTreeWidget *tree() const { return m_tree; }

public Q_SLOTS:
    void sbt_OkClick();

private:
    void loadTypes();

    QTreeWidget *m_tree = nullptr;
    QString m_typeId;
    bool m_confirmed = false;
};
