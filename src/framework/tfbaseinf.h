#pragma once

#include "commandbar.h"
#include "fieldpanel.h"
#include "tfbasecom.h"

#include "core/dataset.h"
#include "core/document.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// The frame of the single-record editors (clients, vendors, goods ...): a title, the
// record's fields, and New, Save, Cancel, Previous/Next, Print and Close. It is shown
// modally; the opener gives the open mode and the record key, and may read `isSaved()`
// afterwards. Changes are cached and written by Save.
class TFBaseInf : public TFBaseCom
{
    Q_OBJECT

public:
    enum OpenMode { View = 0, Edit = 1, New = 2 };

    explicit TFBaseInf(QWidget *parent = nullptr);

    int openMode() const { return m_openMode; }
    void setOpenMode(int mode) { m_openMode = mode; }
    int recordKey() const { return m_recordKey; }
    void setRecordKey(int key) { m_recordKey = key; }
    // The column a new row takes `value` for (the opener's filter grouping); empty for none.
    void setPreset(const QString &column, const QString &value);
    const QString &presetColumn() const { return m_presetColumn; }
    const QString &presetValue() const { return m_presetValue; }
    bool isSaved() const { return m_saved; }
    const QString &keyColumn() const { return m_keyColumn; }
    const QString &tableName() const { return m_tableName; }
    pk::Dataset *query() { return &m_query; }

    // Loads the record(s) for the open mode and record key; the concrete editor's.
    virtual void OpenData() = 0;

    // The U_Name entries of a class of the units dictionary, in stored order.
    static QStringList unitList(const QString &unitClass);

public Q_SLOTS:
    virtual void pm_AddClick();
    // True when nothing is left unsaved.
    virtual bool pm_SaveClick();
    virtual void pm_CancelClick();
    void sbt_ProClick();
    void sbt_NextClick();
    void sbt_QuitClick();

protected:
    // The descriptor fields, set by the concrete editor in its constructor.
    void setRecord(const QString &table, const QString &keyColumn, const QString &title);
    // Clients and vendors ask about unsaved changes on closing; the frame drops them.
    void setAskOnClose(bool ask) { m_askOnClose = ask; }
    // Where the concrete editor places its fields.
    QVBoxLayout *body() const { return m_body; }
    // A command of the concrete editor, after the frame's (with its right, as the frame's).
    void addCommand(const CommandSpec &declared, std::function<void()> handler);
    FieldPanel *addPanel(QWidget *parent = nullptr);
    // A look-up whose list (key and shown text, read by `listStatement`) is read whenever the
    // record loads. With a dictionary class the button beside it (`buttonHint`) opens that
    // dictionary, after which the lists are read again.
    DBLookupCombo *addLookup(FieldPanel *panel, const QString &label, const QString &column, const QString &listStatement,
                             const QString &dictionaryClass = {}, const QString &buttonHint = {});
    void loadLookupLists();

    virtual void QueryNewRecord();
    // Opens the query on one row (by record key) or on none, for a new record.
    void openRecord(const QString &selectAll);

    // Writes the record (and what the concrete editor writes with it) in one transaction;
    // a new record's code is marked used in the same transaction.
    virtual void writeChanges();
    // What the user is told when the database refused the save.
    virtual QString saveRefusal(const pk::DbError &error) const;

    void showEvent(QShowEvent *event) override;
    bool closingSteps() override;

    pk::Dataset m_query;
    pk::Document m_document{m_query};

private:
    // The question about unsaved changes; false when a save the user chose was refused.
    bool settlePendingChanges();
    void updateMoveButtons();

    int m_openMode = View;
    int m_recordKey = 0;
    QString m_keyColumn;
    QString m_tableName;
    QString m_presetColumn;
    QString m_presetValue;
    bool m_saved = false;
    bool m_askOnClose = false;
    QLabel *m_title = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_menu = nullptr;
    QVBoxLayout *m_body = nullptr;
    QStatusBar *m_status = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QList<std::pair<DBLookupCombo *, QString>> m_lookups;
};
