#pragma once

#include "dbgrid.h"
#include "fieldpanel.h"
#include "tfbasecom.h"

#include "core/dataset.h"
#include "core/document.h"

class QStatusBar;

// The frame of the small code tables ("数据字典编辑"): all rows in a read-only grid on the
// left, the current row's fields on a panel of at least 220 pixels on the right. Changes are cached and
// written by Save in one batch. A concrete dictionary declares its table, code and name
// columns, its fields and the fields a row needs, and overrides the few steps it does
// differently.
class TFBaseDEdit : public TFBaseCom
{
    Q_OBJECT

public:
    explicit TFBaseDEdit(QWidget *parent = nullptr);

    pk::Dataset *query() { return &m_query; }
    DBGrid *grid() const { return m_grid; }
    FieldPanel *panel() const { return m_panel; }
    const QString &tableName() const { return m_tableName; }
    const QString &codeColumn() const { return m_codeColumn; }

public Q_SLOTS:
    virtual void OpenData();
    virtual void pm_NewClick();
    // True when nothing is left unsaved.
    virtual bool pm_SaveClick();
    // Concrete dictionaries whose rows are guarded refuse before the question is asked.
    virtual void pm_DeleteClick();
    virtual void pm_CancelClick();
    void sbt_PrintClick();
    void sbt_SQuitClick();
    void db_GridDblClick();

protected:
    // The declaration, made by the concrete dictionary in its constructor: the table, its
    // name column (with the message for an empty name) and its code column.
    void setDictionary(const QString &table, const QString &nameColumn, const QString &nameMissing, const QString &codeColumn);
    void setGridColumns(const QList<pk::GridColumn> &columns);
    // A further field a row needs, checked after the code and the name, in declaration order.
    void requireField(QWidget *field, const QString &missing);

    QWidget *codeEdit() const { return m_panel->field(m_codeColumn); }
    QWidget *nameEdit() const { return m_panel->field(m_nameColumn); }
    void showError(const QString &message, QWidget *focus = nullptr);

    // The dictionary's own checks before its changes are written (after the required
    // fields); false (after telling the user) stops the save.
    virtual bool checkBeforeSave() { return true; }
    // Writes the cached changes; new codes are marked used in the same transaction.
    // A dictionary whose rows bring more rows with them (stores and their stock) writes them here.
    virtual void writeChanges();
    // Removes the current row from the database; empty when done, otherwise why not (nothing
    // changed). The default deletes the row; a dictionary whose rows are guarded overrides it.
    virtual QString removeCurrentRow();

    // Handlers of the result set's events; concrete dictionaries extend them.
    virtual void QueryNewRecord();
    virtual void QueryBeforeScroll();
    virtual void QueryAfterScroll();

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool closingSteps() override;

    pk::Dataset m_query;
    pk::Document m_document{m_query};

private:
    bool refuseIncomplete();
    void updateStatus();

    QString m_tableName;
    QString m_nameColumn;
    QString m_nameMissing;
    QString m_codeColumn;
    QList<std::pair<QWidget *, QString>> m_requiredFields;
    DBGrid *m_grid = nullptr;
    FieldPanel *m_panel = nullptr;
    QStatusBar *m_status = nullptr;
    bool m_opened = false;
};
