/*
 * Adapts a Dataset's view to Qt item views: the constructor ties the dataset's reset, insert,
 * remove and change signals to the matching model notifications, so grids follow the dataset
 * without polling. m_fieldOfColumn maps each grid column to a dataset field index, or -1 when the
 * field is absent. The map is rebuilt on every view reset and column change, and data, headers,
 * flags and setData all read through it. formatValue turns stored values into the text grids,
 * exports and reports show. Footers are computed on first request and cached per column until a
 * row or view change clears them.
 */
#include "datasetmodel.h"

#include "numberformat.h"

#include <QDateTime>

namespace pk {

namespace {

// A format counts as numeric when it has a '0' or '#': "#0.00" does, "*******" does not.
bool hasDigitPlaceholder(const QString &format)
{
    return format.contains(u'0') || format.contains(u'#');
}

} // namespace

QString formatValue(const QVariant &value, FieldKind kind, const QString &displayFormat)
{
    // NULL and invalid values show empty before any format is looked at, so even a masking format
    // leaves NULL cells blank.
    if (value.isNull() || !value.isValid())
        return QString();
    // A format without digit placeholders ("*******") hides whatever the cell holds.
    if (!displayFormat.isEmpty() && !hasDigitPlaceholder(displayFormat) && kind != FieldKind::Text)
        return displayFormat;
    switch (kind) {
    // Decimals are read as Money, so their text comes from the exact decimal and not from a
    // double.
    case FieldKind::Decimal: {
        const Money money = value.value<Money>();
        return displayFormat.isEmpty() ? money.toPlainString() : formatNumber(displayFormat, money);
    }
    case FieldKind::Double:
        // Without a format, 15 significant digits hide binary noise: 0.1 + 0.2 shows as "0.3".
        return displayFormat.isEmpty() ? QString::number(value.toDouble(), 'g', 15) : formatNumber(displayFormat, value.toDouble());
    case FieldKind::Integer:
        // Without a format the integer prints in full; with one it goes through the same double
        // formatting as Double fields.
        return displayFormat.isEmpty() ? QString::number(value.toLongLong()) : formatNumber(displayFormat, value.toDouble());
    case FieldKind::Bit:
        return value.toInt() != 0 ? QStringLiteral("√") : QString();
    case FieldKind::DateTime: {
        const QDateTime dt = value.toDateTime();
        // A value whose time is exactly 00:00:00 shows only yyyy-MM-dd; any other time adds
        // HH:mm:ss.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("yyyy-MM-dd")) : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case FieldKind::Bytes:
        return QString();
    case FieldKind::Text:
        // Text is excluded from the mask test above, but ends the same way: a format without
        // placeholders replaces the text, and one with placeholders leaves the text unformatted.
        return displayFormat.isEmpty() || hasDigitPlaceholder(displayFormat) ? value.toString() : displayFormat;
    }
    // Reached only for a kind the switch does not list.
    return value.toString();
}

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    connect(dataset, &Dataset::viewAboutToBeReset, this, [this] { beginResetModel(); });
    connect(dataset, &Dataset::viewReset, this, [this] {
        // The map is rebuilt before endResetModel so that views re-querying after the reset see
        // the new column count, because open and close can change the fields.
        rebuildFieldMap();
        invalidateFooters();
        endResetModel();
    });
    connect(dataset, &Dataset::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(dataset, &Dataset::rowInserted, this, [this] {
        endInsertRows();
        invalidateFooters();
    });
    connect(dataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataset, &Dataset::rowRemoved, this, [this] {
        endRemoveRows();
        invalidateFooters();
    });
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        // A rowChanged for a row outside the view, or with no columns, only clears the footers.
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        invalidateFooters();
    });
    // Covers a dataset that is already open when the model is created.
    rebuildFieldMap();
}

void DatasetModel::setColumns(const QList<GridColumn> &columns)
{
    // A reset, because the number of columns can change.
    beginResetModel();
    m_columns = columns;
    rebuildFieldMap();
    invalidateFooters();
    endResetModel();
}

void DatasetModel::rebuildFieldMap()
{
    m_fieldOfColumn.clear();
    const bool automatic = m_columns.isEmpty();
    // With no declared columns, an open dataset gives one column per field, and a closed one gives
    // none.
    if (automatic && m_dataset && m_dataset->isOpen()) {
        for (int f = 0; f < m_dataset->fieldCount(); ++f)
            m_fieldOfColumn << f;
        return;
    }
    for (const GridColumn &c : m_columns)
        m_fieldOfColumn << (m_dataset && m_dataset->isOpen() ? m_dataset->fieldIndex(c.field) : -1);
}

void DatasetModel::invalidateFooters()
{
    // Every entry starts empty (not computed), sized to the current columns, so this must run
    // after rebuildFieldMap.
    m_footerCache = QList<std::optional<QString>>(columnCount());
}

int DatasetModel::columnOfField(QStringView field) const
{
    // Only declared columns are searched; automatic columns always give -1.
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void DatasetModel::setDisplayFormat(int column, const QString &format)
{
    // Indexes m_columns directly, so this needs declared columns and a valid column.
    m_columns[column].displayFormat = format;
    invalidateFooters();
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataset || !m_dataset->isOpen())
        return 0;
    return m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_fieldOfColumn.size());
}

QString DatasetModel::displayText(int row, int column) const
{
    // value() with a default makes a column beyond the map show empty.
    const int field = m_fieldOfColumn.value(column, -1);
    if (field < 0 || !m_dataset)
        return QString();
    const QString format = m_columns.isEmpty() ? QString() : m_columns.at(column).displayFormat;
    return formatValue(m_dataset->valueAt(row, field), m_dataset->fieldKind(field), format);
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const int field = m_fieldOfColumn.at(index.column());
    if (field < 0)
        return QVariant();
    const FieldKind kind = m_dataset->fieldKind(field);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return m_dataset->valueAt(index.row(), field);
    case Qt::CheckStateRole:
        if (kind == FieldKind::Bit)
            return m_dataset->valueAt(index.row(), field).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (kind == FieldKind::Decimal || kind == FieldKind::Double || kind == FieldKind::Integer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (m_rowColor) {
            const QColor color = m_rowColor(index.row());
            if (color.isValid())
                return color;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        if (!m_columns.isEmpty())
            return m_columns.at(section).caption.isEmpty() ? m_columns.at(section).field : m_columns.at(section).caption;
        return m_dataset ? m_dataset->fieldName(m_fieldOfColumn.at(section)) : QVariant();
    case FooterRole:
        return footerText(section);
    case FieldNameRole:
        if (!m_columns.isEmpty())
            return m_columns.at(section).field;
        return m_dataset ? m_dataset->fieldName(m_fieldOfColumn.at(section)) : QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only declared columns marked editable and bound to a field can be edited; a Bit field gets a
    // check box instead of an editor.
    if (!index.isValid() || m_columns.isEmpty() || !m_columns.at(index.column()).editable || m_fieldOfColumn.at(index.column()) < 0)
        return flags;
    if (m_dataset->fieldKind(m_fieldOfColumn.at(index.column())) == FieldKind::Bit)
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int field = m_fieldOfColumn.at(index.column());
    QVariant stored = value;
    // A check state is stored as 1 or 0; roles other than edit and check state are refused.
    if (role == Qt::CheckStateRole)
        stored = value.toInt() == Qt::Checked ? 1 : 0;
    else if (role != Qt::EditRole)
        return false;
    else if (stored.metaType().id() == QMetaType::QString && stored.toString().isEmpty() && m_dataset->fieldKind(field) != FieldKind::Text)
        stored = QVariant();
    // The row is made current first, because setValue works on the current row; if the dataset
    // refuses the move, nothing is written.
    if (m_dataset->currentRow() != index.row() && !m_dataset->setCurrentRow(index.row()))
        return false;
    m_dataset->setValue(field, stored);
    return true;
}

QString DatasetModel::footerText(int column) const
{
    if (m_columns.isEmpty() || column < 0 || column >= m_columns.size())
        return QString();
    // Resized when the column count changed without an invalidation, so that at() below stays in
    // range.
    if (m_footerCache.size() != columnCount())
        m_footerCache = QList<std::optional<QString>>(columnCount());
    // A cached empty text also counts as computed and is returned as it stands.
    if (m_footerCache.at(column))
        return *m_footerCache.at(column);

    const GridColumn &c = m_columns.at(column);
    const int field = m_fieldOfColumn.at(column);
    QString text;
    switch (c.footer) {
    case FooterKind::None:
        break;
    case FooterKind::Text:
        text = c.footerText;
        break;
    case FooterKind::Count:
        // Counts the rows of the view, so filtered-out and deleted rows are left out.
        text = QString::number(rowCount());
        break;
    case FooterKind::Sum: {
        if (field < 0)
            break;
        const FieldKind kind = m_dataset->fieldKind(field);
        if (kind == FieldKind::Decimal) {
            // Decimal sums stay in Money, and NULL cells are skipped.
            Money sum;
            for (int r = 0; r < rowCount(); ++r) {
                const QVariant v = m_dataset->valueAt(r, field);
                if (!v.isNull())
                    sum += v.value<Money>();
            }
            text = formatValue(QVariant::fromValue(sum), kind, c.displayFormat);
        } else {
            double sum = 0;
            for (int r = 0; r < rowCount(); ++r)
                sum += m_dataset->valueAt(r, field).toDouble();
            text = formatValue(sum, kind == FieldKind::Integer ? FieldKind::Integer : FieldKind::Double, c.displayFormat);
            if (kind == FieldKind::Integer && c.displayFormat.isEmpty())
                text = QString::number(qint64(sum));
        }
        break;
    }
    }
    // The result is cached even when it is empty, e.g. for FooterKind::None.
    m_footerCache[column] = text;
    return text;
}

} // namespace pk
