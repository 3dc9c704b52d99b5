#pragma once

#include "dbgrid.h"
#include "fieldpanel.h"
#include "tfbasecom.h"

#include "core/dataset.h"

class QStatusBar;

// The frame of the small code tables ("数据字典编辑"): all rows in a read-only grid on the
// left, the current row's fields on a 220-pixel panel on the right. Changes are cached and
// written by Save in one batch. A concrete dictionary names its table, code and name
// columns, places its fields and usually adds checks to Save.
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
    virtual void pm_SaveClick();
    virtual void pm_DeleteClick();
    virtual void pm_CancelClick();
    virtual void sbt_PrintClick();
    virtual void sbt_SQuitClick();
    void db_GridDblClick();

protected:
    // The descriptor fields, set by the concrete dictionary in its constructor.
    void setDictionary(const QString &table, const QString &nameColumn, const QString &nameCaption, const QString &codeColumn);
    void setGridColumns(const QList<pk::GridColumn> &columns);

    QWidget *codeEdit() const { return m_panel->field(m_codeColumn); }
    QWidget *nameEdit() const { return m_panel->field(m_nameColumn); }
    // The checks every dictionary makes before saving a pending change: the code, then the
    // name (with the dictionary's own message), then its further required fields in order.
    // Nothing to save: nothing to check.
    bool refuseIncomplete(const QString &nameMessage, const QList<std::pair<QWidget *, QString>> &furtherFields = {});
    void showError(const QString &message, QWidget *focus = nullptr);

    // Handlers of the result set's events; concrete dictionaries extend them.
    virtual void QueryNewRecord();
    virtual void QueryBeforeScroll();
    virtual void QueryAfterScroll();
    // Quit's question about unsaved changes.
    virtual void confirmQuit();

    // Delete as the dictionaries that guard their rows do it: the right, the question, then in
    // one transaction `prepare` (which may refuse with a message, or remove dependent rows)
    // and the row itself; a refusal by the database brings the row back.
    void deleteInTransaction(const std::function<QString()> &prepare);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closingSteps() override;

    pk::Dataset m_query;

private:
    void updateStatus();

    QString m_tableName;
    QString m_nameColumn;
    QString m_nameCaption;
    QString m_codeColumn;
    DBGrid *m_grid = nullptr;
    FieldPanel *m_panel = nullptr;
    QStatusBar *m_status = nullptr;
    bool m_opened = false;
};
