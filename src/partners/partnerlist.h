#pragma once

#include "partnerkind.h"

#include "framework/tfbaselist.h"

class QComboBox;

// The list of clients or vendors: grouped in the filter tree by type, area or salesman;
// a partner with amounts still open is not deleted.
class PartnerList : public TFBaseList
{
    Q_OBJECT

public:
    struct Grouping
    {
        QString caption;
        QString table;
        QString filterColumn; // the list's column ("C.TypeID")
        QString nameColumn;
        QString codeColumn;
    };

    PartnerList(const PartnerKind &kind, const QString &viewName, const QString &editorClass, const QString &baseStatement,
                const QList<Grouping> &groupings, QWidget *parent = nullptr);

public Q_SLOTS:
    void sbt_DeleteClick() override;

private:
    void group(int index);

    const PartnerKind &m_kind;
    QList<Grouping> m_groupings;
    QComboBox *m_grouping = nullptr;
};
