#pragma once

#include "framework/dbgrid.h"
#include "framework/dbwidgets.h"
#include "framework/tfbasecom.h"

#include "core/dataset.h"

#include <array>
#include <memory>

class QTabWidget;

// "款库支项字典": three word lists of the cash side on one dialog — payment ways of the
// fund module, kinds of stock movement and income/expense classes. Each page writes its
// rows as soon as they are posted.
class TFBaseDKuan : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseDKuan(QWidget *parent = nullptr);

    // The page the dialog opens on: 0 "收付款方式", 1 "出入库类型", anything else "收支类别".
    void showPage(int arg);
    int currentPage() const { return m_currentPage; }
    pk::Dataset *table(int page) const { return m_pages.at(size_t(page)).table.get(); }

public Q_SLOTS:
    void pm_NewClick();
    void pm_EditClick();
    void pm_SaveClick();
    void pm_DeleteClick();
    void pm_CancelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Page
    {
        QString tableName;
        std::unique_ptr<pk::Dataset> table;
        DBGrid *grid = nullptr;
        QList<QWidget *> fields;
    };

    void buildPage(int index, const QString &caption, const QString &table, const QList<pk::GridColumn> &columns,
                   const QList<std::pair<QString, QString>> &fields, const QString &kindColumn, const QStringList &kinds);
    void openCurrentPage();
    void setTyping(bool allowed);
    void writePosted(Page &page);
    // The message for the first required field (code, name) the current row lacks; empty when none.
    QString missingField(const Page &page) const;
    Page &current() { return m_pages.at(size_t(m_currentPage)); }

    QTabWidget *m_tabs = nullptr;
    std::array<Page, 3> m_pages;
    int m_currentPage = 0;
};
