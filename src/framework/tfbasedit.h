#pragma once

#include "dbgrid.h"
#include "dbwidgets.h"
#include "tfbasecom.h"

#include "core/dataset.h"

class QFormLayout;
class QLabel;
class QStatusBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;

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
    QWidget *panel() const { return m_panel; }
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

    // Fields of the edit panel, each with its label; the code column's edit is "dxDBEdit".
    DBEdit *addEdit(const QString &label, const QString &column, QWidget *parent = nullptr);
    DBNumberEdit *addNumber(const QString &label, const QString &column, const QString &suffix = QString(), QWidget *parent = nullptr);
    DBCheckBox *addCheck(const QString &caption, const QString &column, QWidget *parent = nullptr);
    // With a hint, the look-up gets a button beside it (returned through `button`).
    DBLookupCombo *addLookup(const QString &label, const QString &column, QWidget *parent = nullptr, const QString &buttonHint = {},
                             QToolButton **button = nullptr);
    DBComboBox *addCombo(const QString &label, const QString &column, const QStringList &items, QWidget *parent = nullptr);
    DBRadioGroup *addRadio(const QString &title, const QString &column, const QStringList &items, QWidget *parent = nullptr);
    DBMemo *addMemo(const QString &label, const QString &column, QWidget *parent = nullptr);
    // A group of fields on the panel; fields added with it as parent go into it.
    QWidget *addGroup(const QString &title);
    // Fills a look-up's list from a statement giving key and shown text.
    void fillLookup(DBLookupCombo *lookup, const QString &sql);

    // A save check: true (after telling the user and focusing the field) when the field
    // is empty or only blanks.
    bool refuseEmpty(QWidget *field, const QString &message);
    // The checks every dictionary makes before saving a pending change: the code, then the
    // name (with the dictionary's own message), then its further required fields in order.
    // Nothing to save: nothing to check.
    bool refuseIncomplete(const QString &nameMessage, const QList<std::pair<QWidget *, QString>> &furtherFields = {});
    QWidget *codeEdit() const { return m_codeEdit; }
    QWidget *nameEdit() const { return m_nameEdit; }
    QString fieldText(QWidget *field) const;
    void showError(const QString &message, QWidget *focus = nullptr);

    // Handlers of the result set's events; concrete dictionaries extend them.
    virtual void QueryNewRecord();
    virtual void QueryBeforeScroll();
    virtual void QueryAfterScroll();
    // Quit's question about unsaved changes.
    virtual void confirmQuit();

    // Writes the cached changes with the frame's messages; false when the database refused.
    bool writeChanges();
    // Delete as the dictionaries that guard their rows do it: the right, the question, then in
    // one transaction `prepare` (which may refuse with a message, or remove dependent rows)
    // and the row itself; a refusal by the database brings the row back.
    void deleteInTransaction(const std::function<QString()> &prepare);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

    pk::Dataset m_query;

private:
    QFormLayout *formOf(QWidget *parent);
    void updateStatus();

    QString m_tableName;
    QString m_nameColumn;
    QString m_nameCaption;
    QString m_codeColumn;
    DBGrid *m_grid = nullptr;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_panelLayout = nullptr;
    QFormLayout *m_panelForm = nullptr;
    QStatusBar *m_status = nullptr;
    QWidget *m_codeEdit = nullptr;
    QWidget *m_nameEdit = nullptr;
    bool m_opened = false;
    bool m_quitConfirmed = false;
};
