#include "dataset.h"

#include "codes.h"
#include "database.h"
#include "money.h"
#include "rowreader.h"
#include "schema/schema.h"
#include "transaction.h"

#include <QCollator>
#include <QLocale>
#include <QSqlRecord>

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace pk {

namespace {

FieldKind kindFromSchema(schema::ColumnType type)
{
    switch (type) {
    case schema::ColumnType::Identity:
    case schema::ColumnType::Integer: return FieldKind::Integer;
    case schema::ColumnType::Bit: return FieldKind::Bit;
    case schema::ColumnType::Money:
    case schema::ColumnType::Decimal: return FieldKind::Decimal;
    case schema::ColumnType::DateTime: return FieldKind::DateTime;
    case schema::ColumnType::Blob: return FieldKind::Bytes;
    case schema::ColumnType::Text:
    case schema::ColumnType::Memo: return FieldKind::Text;
    }
    return FieldKind::Text;
}

SqlDialect::Comparison comparisonOf(FieldKind kind)
{
    return kind == FieldKind::DateTime ? SqlDialect::Comparison::Timestamp
         : kind == FieldKind::Text     ? SqlDialect::Comparison::Text
                                       : SqlDialect::Comparison::Plain;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

bool textMatches(QStringView text, FilterTerm::Match match, const QString &needle)
{
    switch (match) {
    case FilterTerm::Match::Contains: return text.contains(needle, Qt::CaseInsensitive);
    case FilterTerm::Match::StartsWith: return text.startsWith(needle, Qt::CaseInsensitive);
    case FilterTerm::Match::EndsWith: return text.endsWith(needle, Qt::CaseInsensitive);
    case FilterTerm::Match::Equals: return text.compare(needle, Qt::CaseInsensitive) == 0;
    case FilterTerm::Match::AtLeast:
    case FilterTerm::Match::AtMost: break;
    }
    return false;
}

bool isComparison(FilterTerm::Match match)
{
    return match == FilterTerm::Match::AtLeast || match == FilterTerm::Match::AtMost;
}

bool numberMatches(const QVariant &value, FilterTerm::Match match, std::optional<Money> bound)
{
    const std::optional<Money> number = value.isNull() ? std::nullopt : Money::fromVariant(value);
    if (!number || !bound)
        return false;
    return match == FilterTerm::Match::AtLeast ? *number >= *bound : *number <= *bound;
}

} // namespace

Dataset::Dataset(Database &db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
}

Dataset::~Dataset() = default;

void Dataset::setUpdateTable(const QString &table, const QStringList &keyFields)
{
    m_updateTable = table;
    m_keyFields = keyFields;
}

void Dataset::open(const QString &sql, const QVariantList &params)
{
    close();
    std::unique_ptr<RowReader> rows = RowReader::run(m_db, sql, params);
    m_sql = sql;
    m_params = params;
    load(*rows);
}

void Dataset::requery()
{
    requireOpen();
    const QString sort = m_sortSpec;
    const std::optional<RowFilter> filter = m_filter;
    open(QString(m_sql), QVariantList(m_params));
    m_filter = filter;
    m_sortSpec = sort;
    if (m_filter || !m_sortSpec.isEmpty())
        resetView(false);
}

void Dataset::close()
{
    const bool wasOpen = isOpen();
    if (wasOpen)
        Q_EMIT viewAboutToBeReset();
    m_fields.clear();
    m_fieldByLowerName.clear();
    m_columns.clear();
    m_status.clear();
    m_originals.clear();
    m_view.clear();
    m_buffer.clear();
    m_current = -1;
    m_insertingRow = -1;
    m_modified = false;
    m_sortSpec.clear();
    m_filter.reset();
    m_state = State::Inactive;
    if (wasOpen) {
        Q_EMIT viewReset();
        Q_EMIT stateChanged(m_state);
    }
}

void Dataset::load(RowReader &rows)
{
    const schema::Schema &schema = schema::Schema::instance();
    const schema::Table *baseTable = m_updateTable.isEmpty() ? nullptr : schema.table(m_updateTable);
    const int fieldCount = rows.columnCount();

    for (int i = 0; i < fieldCount; ++i) {
        const QString engineName = rows.columnName(i);
        const schema::Column *column = baseTable ? baseTable->column(engineName) : nullptr;
        if (!column)
            column = schema.anyColumn(engineName);

        FieldInfo info;
        info.name = column ? column->name : engineName;
        FieldKind kind = FieldKind::Text;
        if (column) {
            kind = kindFromSchema(column->type);
            info.size = column->type == schema::ColumnType::Text ? column->size : 0;
        } else if (const std::optional<FieldKind> fromEngine = rows.columnKind(i)) {
            kind = *fromEngine;
        } else {
            info.kindGuessed = true; // an SQLite expression: decided by its first value
        }
        m_fieldByLowerName.insert(info.name.toLower(), i);
        m_fields.push_back(info);
        m_columns.push_back(std::make_unique<ColumnStore>(kind));
    }

    size_t rowCount = 0;
    while (rows.next()) {
        for (int f = 0; f < fieldCount; ++f) {
            const Cell cell = rows.cell(f);
            if (m_fields[size_t(f)].kindGuessed && cell.type != Cell::Type::Null) {
                // The numbers of an expression may mix integers and fractions; they are sums,
                // differences and products of the schema's exact decimals, and stay exact.
                m_columns[size_t(f)]->retype(cell.type == Cell::Type::Text    ? FieldKind::Text
                                                 : cell.type == Cell::Type::Bytes ? FieldKind::Bytes
                                                                                  : FieldKind::Decimal);
                m_fields[size_t(f)].kindGuessed = false;
            }
            m_columns[size_t(f)]->appendLoaded(cell);
        }
        ++rowCount;
    }
    m_status.assign(rowCount, RowStatus::Unmodified);
    for (auto &column : m_columns)
        column->finishLoading();

    m_state = State::Browse;
    resetView(false);
    Q_EMIT stateChanged(m_state);
}

void Dataset::requireOpen() const
{
    if (!isOpen())
        throw std::logic_error("dataset is not open");
}

void Dataset::requireField(int field) const
{
    if (field < 0 || field >= fieldCount())
        throw std::out_of_range("no such field in the dataset");
}

int Dataset::fieldIndex(QStringView name) const
{
    return m_fieldByLowerName.value(name.toString().toLower(), -1);
}

QString Dataset::fieldName(int field) const
{
    requireField(field);
    return m_fields[size_t(field)].name;
}

FieldKind Dataset::fieldKind(int field) const
{
    requireField(field);
    return m_columns[size_t(field)]->kind();
}

int Dataset::fieldSize(int field) const
{
    requireField(field);
    return m_fields[size_t(field)].size;
}

std::vector<quint32> Dataset::filteredRows() const
{
    std::vector<quint32> rows;
    rows.reserve(m_status.size());
    for (size_t i = 0; i < m_status.size(); ++i) {
        if (m_status[i] != RowStatus::Deleted && m_status[i] != RowStatus::Discarded)
            rows.push_back(quint32(i));
    }
    if (!m_filter)
        return rows;

    // Each term is decided once per distinct value of its column, then looked up per row.
    struct CompiledTerm
    {
        const ColumnStore *column;
        std::vector<char> entryMatches;
    };
    std::vector<std::vector<CompiledTerm>> alternatives;
    for (const QList<FilterTerm> &terms : m_filter->alternatives) {
        std::vector<CompiledTerm> compiled;
        for (const FilterTerm &term : terms) {
            const int field = fieldIndex(term.field);
            requireField(field);
            const ColumnStore &column = *m_columns[size_t(field)];
            CompiledTerm c{&column, std::vector<char>(column.entryCount() + 1, 0)};
            const QString needle = term.value.toString();
            const QVariant stored = column.normalized(term.value);
            const std::optional<Money> bound = isComparison(term.match) ? Money::fromVariant(term.value) : std::nullopt;
            for (quint32 e = 1; e <= column.entryCount(); ++e) {
                if (isComparison(term.match))
                    c.entryMatches[e] = numberMatches(column.entryValue(e), term.match, bound);
                else if (column.kind() == FieldKind::Text)
                    c.entryMatches[e] = textMatches(column.entryText(e), term.match, needle);
                else if (term.match == FilterTerm::Match::Equals)
                    c.entryMatches[e] = !stored.isNull() && column.toOutward(stored) == column.entryValue(e);
                else
                    c.entryMatches[e] = textMatches(column.entryValue(e).toString(), term.match, needle);
            }
            compiled.push_back(std::move(c));
        }
        alternatives.push_back(std::move(compiled));
    }

    std::vector<quint32> kept;
    kept.reserve(rows.size());
    for (quint32 row : rows) {
        const bool match = std::any_of(alternatives.begin(), alternatives.end(), [row](const auto &terms) {
            return std::all_of(terms.begin(), terms.end(),
                               [row](const CompiledTerm &t) { return t.entryMatches[t.column->entryOf(row)] != 0; });
        });
        if (match)
            kept.push_back(row);
    }
    return kept;
}

std::pair<int, bool> Dataset::parseSort(const QString &spec) const
{
    QString fieldName = spec.trimmed();
    bool descending = false;
    if (fieldName.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive)) {
        descending = true;
        fieldName = fieldName.left(fieldName.size() - 5).trimmed();
    } else if (fieldName.endsWith(QStringLiteral(" ASC"), Qt::CaseInsensitive)) {
        fieldName = fieldName.left(fieldName.size() - 4).trimmed();
    }
    const int field = fieldIndex(fieldName);
    requireField(field);
    return {field, descending};
}

void Dataset::sortRows(std::vector<quint32> &rows) const
{
    if (m_sortSpec.isEmpty())
        return;
    const auto [field, descending] = parseSort(m_sortSpec);
    const ColumnStore &column = *m_columns[size_t(field)];

    // Rank every distinct value once, then sort the rows by rank; NULL ranks first.
    std::vector<quint32> rank(column.entryCount() + 1, 0);
    std::vector<quint32> entries(column.entryCount());
    std::iota(entries.begin(), entries.end(), 1);
    if (column.kind() == FieldKind::Text) {
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(entries.size());
        for (quint32 e : entries)
            keys.push_back(collator.sortKey(column.entryText(e).toString()));
        std::stable_sort(entries.begin(), entries.end(),
                         [&keys](quint32 a, quint32 b) { return keys[a - 1].compare(keys[b - 1]) < 0; });
    } else if (column.kind() == FieldKind::Bytes) {
        return;
    } else {
        std::stable_sort(entries.begin(), entries.end(),
                         [&column](quint32 a, quint32 b) { return column.entryNumber(a) < column.entryNumber(b); });
    }
    quint32 position = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool tie = i > 0
            && (column.kind() == FieldKind::Text ? column.entryText(entries[i]) == column.entryText(entries[i - 1])
                                                 : column.entryNumber(entries[i]) == column.entryNumber(entries[i - 1]));
        if (!tie)
            ++position;
        rank[entries[i]] = position;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](quint32 a, quint32 b) {
        const quint32 ra = rank[column.entryOf(a)];
        const quint32 rb = rank[column.entryOf(b)];
        return descending ? rb < ra : ra < rb;
    });
}

void Dataset::resetView(bool keepCurrentRow)
{
    const qint64 currentPhysical = keepCurrentRow && m_current >= 0 ? qint64(physicalRow(m_current)) : -1;
    std::vector<quint32> rows = filteredRows();
    sortRows(rows);
    Q_EMIT viewAboutToBeReset();
    m_view = std::move(rows);
    m_current = m_view.empty() ? -1 : 0;
    if (currentPhysical >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), quint32(currentPhysical));
        if (it != m_view.end())
            m_current = int(it - m_view.begin());
    }
    Q_EMIT viewReset();
    Q_EMIT currentChanged(m_current);
}

void Dataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void Dataset::checkBrowseMode()
{
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

bool Dataset::setCurrentRow(int row)
{
    requireOpen();
    if (row < 0 || row >= rowCount())
        return false;
    if (row == m_current)
        return true;
    if (m_scrolling)
        return false;

    m_scrolling = true;
    const quint32 target = m_view[size_t(row)];
    checkBrowseMode();
    Q_EMIT beforeScroll();
    m_scrolling = false;

    // The handlers may have written or dropped cached rows; find the target again.
    const auto it = std::find(m_view.begin(), m_view.end(), target);
    if (it != m_view.end())
        m_current = int(it - m_view.begin());
    else
        m_current = m_view.empty() ? -1 : std::min(row, rowCount() - 1);
    Q_EMIT currentChanged(m_current);
    return it != m_view.end();
}

bool Dataset::next()
{
    return !atLast() && setCurrentRow(m_current + 1);
}

bool Dataset::prior()
{
    return !atFirst() && setCurrentRow(m_current - 1);
}

QVariant Dataset::storedValue(size_t physical, int field) const
{
    return m_columns[size_t(field)]->value(physical);
}

QVariant Dataset::value(int field) const
{
    requireField(field);
    if (m_current < 0)
        return QVariant();
    if (isEditing())
        return m_buffer.at(field);
    return storedValue(physicalRow(m_current), field);
}

QVariant Dataset::value(QStringView field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw std::out_of_range("no field " + field.toString().toStdString() + " in the dataset");
    return value(index);
}

QVariant Dataset::valueAt(int row, int field) const
{
    requireField(field);
    if (row < 0 || row >= rowCount())
        return QVariant();
    if (row == m_current && isEditing())
        return m_buffer.at(field);
    return storedValue(physicalRow(row), field);
}

QStringView Dataset::textAt(int row, int field) const
{
    requireField(field);
    if (row < 0 || row >= rowCount())
        return {};
    if (row == m_current && isEditing()) {
        const QVariant &edited = m_buffer.at(field);
        return edited.metaType() == QMetaType::fromType<QString>() ? QStringView(*static_cast<const QString *>(edited.constData()))
                                                                   : QStringView();
    }
    const ColumnStore &column = *m_columns[size_t(field)];
    return column.entryText(column.entryOf(physicalRow(row)));
}

void Dataset::setValue(QStringView field, const QVariant &value)
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw std::out_of_range("no field " + field.toString().toStdString() + " in the dataset");
    setValue(index, value);
}

void Dataset::setValue(int field, const QVariant &value)
{
    requireOpen();
    requireField(field);
    if (!isEditing())
        edit();
    if (!isEditing())
        return; // an edit refused by a handler
    const ColumnStore &column = *m_columns[size_t(field)];
    const QVariant converted = column.toOutward(column.normalized(value));
    if (sameValue(m_buffer.at(field), converted))
        return;
    m_buffer[field] = converted;
    m_modified = true;
    Q_EMIT rowChanged(m_current);
    Q_EMIT fieldChanged(field);
}

void Dataset::append()
{
    requireOpen();
    checkBrowseMode();
    Q_EMIT beforeScroll();

    const size_t physical = m_status.size();
    for (auto &column : m_columns)
        column->appendRow(QVariant());
    m_status.push_back(RowStatus::Inserted);
    m_rowBeforeInsert = m_current >= 0 ? qint64(physicalRow(m_current)) : -1;
    m_insertingRow = qint64(physical);
    Q_EMIT rowAboutToBeInserted(rowCount());
    m_view.push_back(quint32(physical));
    m_current = rowCount() - 1;
    m_buffer = QVariantList(fieldCount());
    m_modified = false;
    m_state = State::Insert;
    Q_EMIT rowInserted(m_current);
    Q_EMIT stateChanged(m_state);
    Q_EMIT newRecord();
    if (m_state == State::Insert)
        Q_EMIT currentChanged(m_current);
}

void Dataset::edit()
{
    requireOpen();
    if (isEditing())
        return;
    if (m_current < 0) {
        append();
        return;
    }
    const size_t physical = physicalRow(m_current);
    m_buffer.clear();
    for (int f = 0; f < fieldCount(); ++f)
        m_buffer << storedValue(physical, f);
    m_modified = false;
    setState(State::Edit);
}

void Dataset::writeBuffer()
{
    const size_t physical = physicalRow(m_current);
    std::vector<int> changed;
    for (int f = 0; f < fieldCount(); ++f) {
        if (!sameValue(m_buffer.at(f), storedValue(physical, f)))
            changed.push_back(f);
    }
    writeFields(physical, changed, m_buffer);
}

void Dataset::setValueAt(int row, int field, const QVariant &value)
{
    requireOpen();
    requireField(field);
    if (row < 0 || row >= rowCount())
        throw std::out_of_range("no such row in the dataset");
    if (row == m_current && isEditing()) {
        setValue(field, value);
        return;
    }
    const size_t physical = physicalRow(row);
    const ColumnStore &column = *m_columns[size_t(field)];
    QVariantList values(fieldCount());
    values[field] = column.toOutward(column.normalized(value));
    if (sameValue(values.at(field), storedValue(physical, field)))
        return;
    writeFields(physical, {field}, values);
    Q_EMIT rowChanged(row);
}

void Dataset::writeFields(size_t physical, const std::vector<int> &changed, const QVariantList &values)
{
    if (changed.empty())
        return;
    // A row read from the database remembers what each field held before its first change.
    if (m_status[physical] == RowStatus::Unmodified || m_status[physical] == RowStatus::Modified) {
        std::vector<ChangedField> &originals = m_originals[physical];
        for (int f : changed) {
            const bool known = std::any_of(originals.begin(), originals.end(), [f](const ChangedField &c) { return c.field == f; });
            if (!known)
                originals.push_back({f, storedValue(physical, f)});
        }
        m_status[physical] = RowStatus::Modified;
    }
    for (int f : changed)
        m_columns[size_t(f)]->setRow(physical, values.at(f));
}

void Dataset::post()
{
    requireOpen();
    if (!isEditing())
        return;
    writeBuffer();
    m_insertingRow = -1;
    m_buffer.clear();
    m_modified = false;
    setState(State::Browse);
    Q_EMIT rowChanged(m_current);
}

void Dataset::cancel()
{
    requireOpen();
    if (!isEditing())
        return;
    const State previous = m_state;
    m_buffer.clear();
    m_modified = false;
    setState(State::Browse);
    if (previous == State::Edit) {
        Q_EMIT rowChanged(m_current);
        return;
    }
    // An append that was never posted leaves no trace.
    m_status[size_t(m_insertingRow)] = RowStatus::Discarded;
    m_insertingRow = -1;
    const int removed = m_current;
    Q_EMIT rowAboutToBeRemoved(removed);
    m_view.erase(m_view.begin() + removed);
    Q_EMIT rowRemoved(removed);
    m_current = m_view.empty() ? -1 : std::min(removed, rowCount() - 1);
    const auto before = std::find(m_view.begin(), m_view.end(), quint32(m_rowBeforeInsert));
    if (m_rowBeforeInsert >= 0 && before != m_view.end())
        m_current = int(before - m_view.begin());
    Q_EMIT currentChanged(m_current);
}

void Dataset::deleteCurrent()
{
    requireOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        return;
    if (m_state == State::Edit)
        cancel();
    const quint32 target = m_view[size_t(m_current)];
    Q_EMIT beforeScroll();
    const auto it = std::find(m_view.begin(), m_view.end(), target);
    if (it == m_view.end())
        return; // the handler dropped the row already
    const int removed = int(it - m_view.begin());
    RowStatus &status = m_status[target];
    status = status == RowStatus::Inserted ? RowStatus::Discarded : RowStatus::Deleted;
    Q_EMIT rowAboutToBeRemoved(removed);
    m_view.erase(m_view.begin() + removed);
    Q_EMIT rowRemoved(removed);
    m_current = m_view.empty() ? -1 : std::min(removed, rowCount() - 1);
    Q_EMIT currentChanged(m_current);
}

void Dataset::forgetCurrent()
{
    requireOpen();
    if (m_current < 0)
        return;
    if (isEditing())
        cancel();
    if (m_current < 0)
        return;
    const int removed = m_current;
    const size_t physical = physicalRow(removed);
    m_status[physical] = RowStatus::Discarded;
    m_originals.erase(physical);
    Q_EMIT rowAboutToBeRemoved(removed);
    m_view.erase(m_view.begin() + removed);
    Q_EMIT rowRemoved(removed);
    m_current = m_view.empty() ? -1 : std::min(removed, rowCount() - 1);
    Q_EMIT currentChanged(m_current);
}

Dataset::UpdateStatus Dataset::updateStatusAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return UpdateStatus::Unmodified;
    switch (m_status[physicalRow(row)]) {
    case RowStatus::Modified: return UpdateStatus::Modified;
    case RowStatus::Inserted: return UpdateStatus::Inserted;
    case RowStatus::Deleted:
    case RowStatus::Discarded: return UpdateStatus::Deleted;
    case RowStatus::Unmodified: break;
    }
    return UpdateStatus::Unmodified;
}

Dataset::UpdateStatus Dataset::updateStatus() const
{
    return updateStatusAt(m_current);
}

bool Dataset::hasPendingChanges() const
{
    return m_modified || isEditing() || updateStatus() != UpdateStatus::Unmodified;
}

bool Dataset::hasCachedUpdates() const
{
    if (isEditing())
        return true;
    return std::any_of(m_status.begin(), m_status.end(), [](RowStatus s) {
        return s == RowStatus::Modified || s == RowStatus::Inserted || s == RowStatus::Deleted;
    });
}

QStringList Dataset::keyFields() const
{
    if (!m_keyFields.isEmpty())
        return m_keyFields;
    if (const schema::Table *table = schema::Schema::instance().table(m_updateTable)) {
        if (const schema::Column *identity = table->identity())
            return {identity->name};
    }
    return {QStringLiteral("Aut_ID")};
}

QVariant Dataset::originalValue(size_t physical, int field) const
{
    if (auto it = m_originals.find(physical); it != m_originals.end()) {
        for (const ChangedField &c : it->second) {
            if (c.field == field)
                return c.original;
        }
    }
    return storedValue(physical, field);
}

void Dataset::applyUpdates()
{
    requireOpen();
    if (m_updateTable.isEmpty())
        throw std::logic_error("dataset has no update table");
    if (isEditing())
        post();

    std::vector<size_t> deleted, modified, inserted;
    for (size_t row = 0; row < m_status.size(); ++row) {
        switch (m_status[row]) {
        case RowStatus::Deleted: deleted.push_back(row); break;
        case RowStatus::Modified: modified.push_back(row); break;
        case RowStatus::Inserted: inserted.push_back(row); break;
        default: break;
        }
    }
    if (deleted.empty() && modified.empty() && inserted.empty())
        return;

    const schema::Table *table = schema::Schema::instance().table(m_updateTable);
    const QString quotedTable = m_db.quote(table ? table->name : m_updateTable);
    QStringList tableColumns;
    if (table) {
        for (const schema::Column &c : table->columns)
            tableColumns << c.name;
    } else {
        tableColumns = m_db.tableColumns(m_updateTable);
    }
    // The dataset fields that are columns of the update table, and the key among them.
    std::vector<int> writable;
    int identityField = -1;
    for (const QString &column : tableColumns) {
        const int f = fieldIndex(column);
        if (f < 0)
            continue;
        writable.push_back(f);
        if (table && table->identity() && table->identity()->name.compare(column, Qt::CaseInsensitive) == 0)
            identityField = f;
    }
    std::vector<int> keys;
    for (const QString &key : keyFields()) {
        const int f = fieldIndex(key);
        if (f < 0)
            throw std::logic_error("the dataset lacks the key field " + key.toStdString());
        keys.push_back(f);
    }

    // Text that does not fit is refused before anything is written.
    auto checkSize = [&](size_t row, int f) {
        const int size = m_fields[size_t(f)].size;
        const ColumnStore &column = *m_columns[size_t(f)];
        if (size > 0 && column.kind() == FieldKind::Text && column.entryText(column.entryOf(row)).size() > size)
            throw DbError(DbErrorKind::InvalidValue, m_status[row] == RowStatus::Inserted ? StatementKind::Insert : StatementKind::Update,
                          QStringLiteral("“%1”的内容超过了 %2 个字符，请缩短后再保存。").arg(m_fields[size_t(f)].name).arg(size));
    };
    for (size_t row : modified) {
        for (const ChangedField &c : m_originals[row])
            checkSize(row, c.field);
    }
    for (size_t row : inserted) {
        for (int f : writable)
            checkSize(row, f);
    }

    QHash<QString, QSqlQuery> prepared;
    auto statement = [&](const QString &sql) -> QSqlQuery & {
        auto it = prepared.find(sql);
        if (it == prepared.end())
            it = prepared.insert(sql, m_db.prepare(sql));
        return *it;
    };
    QString keyCondition;
    for (int f : keys)
        keyCondition += (keyCondition.isEmpty() ? QString() : QStringLiteral(" AND ")) + m_db.quote(m_fields[size_t(f)].name) + QStringLiteral(" = ?");
    auto keyValues = [&](size_t row) {
        QVariantList params;
        for (int f : keys) {
            params << originalValue(row, f);
            if (params.last().isNull())
                throw std::logic_error("a cached row has no key value");
        }
        return params;
    };
    auto requireOneRow = [&](QSqlQuery &query, StatementKind kind) {
        if (query.numRowsAffected() != 1)
            throw DbError(DbErrorKind::Concurrency, kind, messages::ChangedByOthers);
    };
    // A changed row is written only while it still holds what this cache read: a row that
    // another PC changed meanwhile is refused rather than overwritten. Its row version tells
    // (the database raises it with every change); without one, every value read is compared.
    const int versionField = table && table->rowVersion() ? fieldIndex(table->rowVersion()->name) : -1;
    QString unchangedCondition = keyCondition;
    std::vector<int> compared;
    for (int f : writable) {
        const bool isKey = f == identityField || std::find(keys.begin(), keys.end(), f) != keys.end();
        if (isKey || (versionField >= 0 && f != versionField))
            continue;
        compared.push_back(f);
        unchangedCondition += QStringLiteral(" AND ")
            + m_db.dialect().sameAsBound(m_db.quote(m_fields[size_t(f)].name), comparisonOf(m_columns[size_t(f)]->kind()));
    }
    const QString raiseVersion = versionField >= 0
        ? QStringLiteral(", %1 = %1 + 1").arg(m_db.quote(m_fields[size_t(versionField)].name))
        : QString();

    std::vector<std::pair<size_t, QVariantMap>> insertedValues;
    Transaction transaction(m_db);
    for (size_t row : deleted) {
        QSqlQuery &query = statement(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quotedTable, keyCondition));
        m_db.run(query, keyValues(row));
        requireOneRow(query, StatementKind::Delete);
    }
    // Rows that changed the same fields share one prepared UPDATE.
    QHash<QByteArray, QSqlQuery> updates;
    for (size_t row : modified) {
        const std::vector<ChangedField> &changed = m_originals[row];
        std::vector<int> fields;
        fields.reserve(changed.size());
        for (const ChangedField &c : changed) {
            if (c.field != identityField && c.field != versionField && std::find(writable.begin(), writable.end(), c.field) != writable.end())
                fields.push_back(c.field);
        }
        if (fields.empty())
            continue;
        std::sort(fields.begin(), fields.end());
        const QByteArray signature(reinterpret_cast<const char *>(fields.data()), qsizetype(fields.size() * sizeof(int)));
        auto update = updates.find(signature);
        if (update == updates.end()) {
            QStringList assignments;
            for (int f : fields)
                assignments << m_db.quote(m_fields[size_t(f)].name) + QStringLiteral(" = ?");
            update = updates.insert(signature, m_db.prepare(QStringLiteral("UPDATE %1 SET %2%3 WHERE %4")
                                                                .arg(quotedTable, assignments.join(u", "), raiseVersion, unchangedCondition)));
        }
        QVariantList params;
        params.reserve(qsizetype(fields.size() + keys.size() + compared.size()));
        for (int f : fields)
            params << storedValue(row, f);
        params << keyValues(row);
        for (int f : compared)
            params << originalValue(row, f);
        m_db.run(*update, params);
        requireOneRow(*update, StatementKind::Update);
    }
    for (size_t row : inserted) {
        QStringList columns, placeholders;
        QVariantList params;
        for (int f : writable) {
            const QVariant v = storedValue(row, f);
            if (v.isNull())
                continue; // the column's default applies and comes back below
            columns << m_db.quote(m_fields[size_t(f)].name);
            placeholders << QStringLiteral("?");
            params << v;
        }
        const QString sql = columns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING *").arg(quotedTable)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING *").arg(quotedTable, columns.join(u", "), placeholders.join(u", "));
        QSqlQuery &query = statement(sql);
        m_db.run(query, params);
        QVariantMap stored;
        if (query.next()) {
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i)
                stored.insert(record.fieldName(i).toLower(), query.value(i));
        }
        query.finish();
        insertedValues.emplace_back(row, stored);
    }
    // New rows show their identity and defaults at once, so that rows written next in the
    // same transaction (a document's lines) can refer to them; a rollback takes them back.
    std::vector<std::pair<size_t, QVariantList>> beforeInsert;
    for (const auto &[row, values] : insertedValues) {
        QVariantList previous;
        for (int f = 0; f < fieldCount(); ++f)
            previous << storedValue(row, f);
        beforeInsert.emplace_back(row, previous);
        takeStoredValues(row, values);
    }
    transaction.onRollback([self = QPointer<Dataset>(this), beforeInsert] {
        if (self)
            self->restoreRows(beforeInsert);
    });
    transaction.onCommit([self = QPointer<Dataset>(this), deleted, modified, inserted, versionField] {
        if (!self)
            return;
        // The rows written carry the row version the update gave them.
        for (size_t row : modified) {
            if (versionField >= 0)
                self->m_columns[size_t(versionField)]->setRow(row, self->storedValue(row, versionField).toLongLong() + 1);
        }
        self->acceptWritten(deleted, modified, inserted);
    });
    transaction.commit();
}

void Dataset::takeStoredValues(size_t row, const QVariantMap &values)
{
    for (int f = 0; f < fieldCount(); ++f) {
        const auto it = values.constFind(m_fields[size_t(f)].name.toLower());
        if (it != values.constEnd())
            m_columns[size_t(f)]->setRow(row, *it);
    }
    const auto viewIt = std::find(m_view.begin(), m_view.end(), quint32(row));
    if (viewIt != m_view.end())
        Q_EMIT rowChanged(int(viewIt - m_view.begin()));
}

void Dataset::restoreRows(const std::vector<std::pair<size_t, QVariantList>> &rows)
{
    for (const auto &[row, values] : rows) {
        for (int f = 0; f < fieldCount(); ++f)
            m_columns[size_t(f)]->setRow(row, values.at(f));
        const auto viewIt = std::find(m_view.begin(), m_view.end(), quint32(row));
        if (viewIt != m_view.end())
            Q_EMIT rowChanged(int(viewIt - m_view.begin()));
    }
}

void Dataset::acceptWritten(const std::vector<size_t> &deleted, const std::vector<size_t> &modified, const std::vector<size_t> &inserted)
{
    for (size_t row : deleted) {
        m_status[row] = RowStatus::Discarded;
        m_originals.erase(row);
    }
    for (size_t row : modified) {
        m_status[row] = RowStatus::Unmodified;
        m_originals.erase(row);
    }
    for (size_t row : inserted)
        m_status[row] = RowStatus::Unmodified;
    m_modified = false;
}

void Dataset::cancelUpdates()
{
    requireOpen();
    if (isEditing())
        cancel();
    for (size_t row = 0; row < m_status.size(); ++row) {
        RowStatus &status = m_status[row];
        if (status == RowStatus::Inserted) {
            status = RowStatus::Discarded;
        } else if (status == RowStatus::Modified || status == RowStatus::Deleted) {
            if (auto it = m_originals.find(row); it != m_originals.end()) {
                for (const ChangedField &c : it->second)
                    m_columns[size_t(c.field)]->setRow(row, c.original);
            }
            status = RowStatus::Unmodified;
        }
    }
    m_originals.clear();
    m_modified = false;
    resetView(true);
}

void Dataset::setSort(const QString &spec)
{
    requireOpen();
    if (!spec.trimmed().isEmpty())
        parseSort(spec);
    checkBrowseMode();
    m_sortSpec = spec.trimmed();
    resetView(true);
}

void Dataset::setFilter(const RowFilter &filter)
{
    requireOpen();
    for (const QList<FilterTerm> &terms : filter.alternatives) {
        for (const FilterTerm &term : terms)
            requireField(fieldIndex(term.field));
    }
    checkBrowseMode();
    m_filter = filter;
    resetView(true);
}

void Dataset::clearFilter()
{
    requireOpen();
    checkBrowseMode();
    m_filter.reset();
    resetView(true);
}

bool Dataset::locate(QStringView fieldName, const QVariant &wanted, bool partial)
{
    requireOpen();
    const int field = fieldIndex(fieldName);
    requireField(field);
    const ColumnStore &column = *m_columns[size_t(field)];
    const QVariant target = column.toOutward(column.normalized(wanted));
    const QString text = wanted.toString();
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant v = valueAt(row, field);
        bool match;
        if (column.kind() == FieldKind::Text)
            match = !v.isNull() && textMatches(v.toString(), partial ? FilterTerm::Match::StartsWith : FilterTerm::Match::Equals, text);
        else
            match = sameValue(v, target);
        if (match)
            return setCurrentRow(row) || m_current == row;
    }
    return false;
}

QString Dataset::unusedCode(QStringView fieldName, const QString &proposed) const
{
    const int field = fieldIndex(fieldName);
    if (field < 0 || proposed.isEmpty())
        return proposed;
    QSet<QString> taken;
    for (int row = 0; row < rowCount(); ++row) {
        if (row != m_current)
            taken.insert(valueAt(row, field).toString());
    }
    // The number at the end of the code counts on; what comes before it stays.
    qsizetype digits = 0;
    while (digits < proposed.size() && proposed.at(proposed.size() - 1 - digits).isDigit())
        ++digits;
    if (digits == 0)
        return proposed;
    const QString prefix = proposed.left(proposed.size() - digits);
    qint64 number = QStringView(proposed).right(digits).toLongLong();
    QString code = proposed;
    while (taken.contains(code))
        code = prefix + zeroPad(int(digits), QString::number(++number));
    return code;
}

size_t Dataset::memoryUsage() const
{
    size_t bytes = sizeof(*this) + m_status.capacity() + m_view.capacity() * sizeof(quint32);
    for (const auto &column : m_columns)
        bytes += column->memoryUsage();
    for (const auto &[row, fields] : m_originals)
        bytes += sizeof(row) + fields.capacity() * sizeof(ChangedField);
    return bytes;
}

} // namespace pk
