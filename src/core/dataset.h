#pragma once

#include "columnstore.h"

#include <QObject>
#include <QPointer>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pk {

class Database;
class RowReader;

// One condition of a client-side filter. Text matches ignore case, as the server's
// LIKE does; the value is matched literally (no wildcards). AtLeast and AtMost compare
// numbers exactly (as decimals); a value or field that is no number never matches them.
struct FilterTerm
{
    enum class Match { Contains, StartsWith, EndsWith, Equals, AtLeast, AtMost };
    QString field;
    Match match = Match::Equals;
    QVariant value;
};

// A client-side filter: a row is kept when all terms of at least one alternative hold.
struct RowFilter
{
    QList<QList<FilterTerm>> alternatives;

    static RowFilter single(FilterTerm term) { return RowFilter{{{std::move(term)}}}; }
    RowFilter &orElse(FilterTerm term)
    {
        alternatives.append({std::move(term)});
        return *this;
    }
};

// A client-side cached result set edited in batch mode, the way the forms work with
// their data: rows are read once, edited, appended and deleted in memory, and written
// to one base table by applyUpdates() in one transaction, or dropped by cancelUpdates().
//
// Rows are addressed by their position in the current view (filter and sort applied).
// The current row is the one the forms' fields show; moving it first posts or cancels
// a pending edit, then emits beforeScroll() and, after the move, currentChanged().
class Dataset : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

    explicit Dataset(Database &db, QObject *parent = nullptr);
    ~Dataset() override;

    Database &database() const { return m_db; }

    // Reads all rows of a statement (values bound to its "?" parameters).
    // Throws DbError; the dataset is then closed.
    void open(const QString &sql, const QVariantList &params = {});
    // Runs the last statement again; changes not yet written are dropped.
    void requery();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    const QString &statement() const { return m_sql; }

    // The table applyUpdates() writes to and the columns that identify a row in it
    // (by default its identity column).
    void setUpdateTable(const QString &table, const QStringList &keyFields = {});
    const QString &updateTable() const { return m_updateTable; }

    // Fields. Names are matched without regard to case.
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(QStringView name) const;
    bool hasField(QStringView name) const { return fieldIndex(name) >= 0; }
    QString fieldName(int field) const;
    FieldKind fieldKind(int field) const;
    // Maximum length of a text field from the schema; 0 when unknown or unlimited.
    int fieldSize(int field) const;

    // Rows and the current row.
    int rowCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int currentRow() const { return m_current; }
    bool setCurrentRow(int row);
    bool first() { return setCurrentRow(0); }
    bool last() { return setCurrentRow(rowCount() - 1); }
    bool next();
    bool prior();
    bool atFirst() const { return m_current <= 0; }
    bool atLast() const { return m_current < 0 || m_current >= rowCount() - 1; }

    // Values of the current row (including an edit in progress).
    QVariant value(QStringView field) const;
    QVariant value(int field) const;
    bool isNull(QStringView field) const { return value(field).isNull(); }
    // Changes a field of the current row; a browsed row is put into edit mode first.
    void setValue(QStringView field, const QVariant &value);
    void setValue(int field, const QVariant &value);
    // Values of any row of the view, as stored (an edit in progress shows on the current row).
    QVariant valueAt(int row, int field) const;
    // The text of a text field of any row of the view, without a copy: for loops over many
    // rows. Valid until the rows change; empty for NULL and for fields of other kinds.
    QStringView textAt(int row, int field) const;
    // Changes a field of any row of the view without moving to it (no scroll events).
    void setValueAt(int row, int field, const QVariant &value);

    // Editing.
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isModified() const { return m_modified; }
    void append();
    void edit();
    void post();
    void cancel();
    // Marks the current row deleted; it disappears from the view until cancelUpdates().
    void deleteCurrent();
    // The current row is gone from the database already (a service removed it with what
    // belongs to it): it leaves the cache without anything to write.
    void forgetCurrent();
    UpdateStatus updateStatus() const;
    UpdateStatus updateStatusAt(int row) const;
    // Modified flag set, inserting or editing, or the current row modified, inserted or deleted.
    bool hasPendingChanges() const;
    // Any row not yet written.
    bool hasCachedUpdates() const;

    // Writes every cached change to the update table within one transaction (joining
    // the caller's). Inserted rows get their identity and defaults back. On failure
    // the cache is left exactly as it was, so that the user can correct and try again.
    void applyUpdates();
    // Drops every cached change: inserted rows go, changed and deleted rows come back.
    void cancelUpdates();

    // Client-side sort: "Field" ascending, "Field DESC" descending, empty for the order read.
    void setSort(const QString &spec);
    const QString &sort() const { return m_sortSpec; }
    void setFilter(const RowFilter &filter);
    void clearFilter();
    bool isFiltered() const { return m_filter.has_value(); }
    // Makes the first row whose field equals (or, with partial, begins with) the value
    // current; text compares without regard to case. False when none does.
    bool locate(QStringView field, const QVariant &value, bool partial = false);

    // `proposed`, or when another row of the cache (one added and not saved yet, say)
    // already holds it in `field`, the next number after it that none holds ("002" -> "003").
    QString unusedCode(QStringView field, const QString &proposed) const;

    // Bytes held by the cached rows.
    size_t memoryUsage() const;

Q_SIGNALS:
    void stateChanged(pk::Dataset::State state);
    // An appended row exists and is current; handlers fill in defaults (or cancel()).
    void newRecord();
    void beforeScroll();
    void currentChanged(int row);
    void fieldChanged(int field);
    // The rows of the view are rebuilt (open, close, sort, filter, cancelled updates).
    void viewAboutToBeReset();
    void viewReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);

private:
    struct FieldInfo
    {
        QString name;
        int size = 0;
        bool kindGuessed = false; // no schema type: taken from the first value read
    };
    enum class RowStatus : quint8 { Unmodified, Modified, Inserted, Deleted, Discarded };

    void load(RowReader &rows);
    void resetView(bool keepCurrentRow);
    void setState(State state);
    void checkBrowseMode();
    size_t physicalRow(int row) const { return m_view[size_t(row)]; }
    QVariant storedValue(size_t physical, int field) const;
    void writeBuffer();
    void writeFields(size_t physical, const std::vector<int> &changed, const QVariantList &values);
    void requireOpen() const;
    void requireField(int field) const;
    std::vector<quint32> filteredRows() const;
    void sortRows(std::vector<quint32> &rows) const;
    // The field and direction of a sort spec; throws std::out_of_range for an unknown field.
    std::pair<int, bool> parseSort(const QString &spec) const;
    QStringList keyFields() const;
    QVariant originalValue(size_t physical, int field) const;
    void acceptWritten(const std::vector<size_t> &deleted, const std::vector<size_t> &modified, const std::vector<size_t> &inserted);
    // The values the database gave a written row (its identity, defaults).
    void takeStoredValues(size_t row, const QVariantMap &values);
    void restoreRows(const std::vector<std::pair<size_t, QVariantList>> &rows);

    Database &m_db;
    QString m_sql;
    QVariantList m_params;
    QString m_updateTable;
    QStringList m_keyFields;

    std::vector<FieldInfo> m_fields;
    QHash<QString, int> m_fieldByLowerName;
    qint64 m_insertingRow = -1;   // physical row of an append not yet posted
    qint64 m_rowBeforeInsert = -1; // physical row that was current when it began
    std::vector<std::unique_ptr<ColumnStore>> m_columns;
    std::vector<RowStatus> m_status;
    // For each changed row, the fields changed since it was read, with their values as read.
    struct ChangedField
    {
        int field;
        QVariant original;
    };
    std::unordered_map<size_t, std::vector<ChangedField>> m_originals;

    std::vector<quint32> m_view;
    int m_current = -1;

    State m_state = State::Inactive;
    QVariantList m_buffer; // the current row while it is edited or inserted
    bool m_modified = false;
    bool m_scrolling = false;

    QString m_sortSpec;
    std::optional<RowFilter> m_filter;
};

} // namespace pk
