/*
 * Backs the opening-stock grid with rows that OpeningStockSheet reads a page at a time, totals
 * counted in parts between events, and typed quantities kept in a hash by row id. reload resets
 * the rows and totals and starts counting. countTotals runs parts within a time budget and then
 * queues itself on a zero timer; m_reloads makes a timer left from an earlier reload do nothing.
 * data and footerTotal lay the typed changes over what was read, and setData records a change or
 * drops it depending on whether it differs from the stored quantity.
 */
#include "openingstockmodel.h"

#include "modelreportsource.h"

#include "core/dberror.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

using namespace pk;

namespace {

// Rows read at a time: a few screens of the grid.
constexpr int PageSize = 200;
// Rows counted at a time, and how long the count may hold the window when the sheet is read
// (a small sheet is counted at once; a chain's goes on while the window is in use). A part
// holds the window while it is counted, and on a busy server 50,000 rows of the whole sheet
// took two seconds: its first part is small, so that it opens at once, and the parts then
// grow. A narrowed sheet is counted in one large part: PostgreSQL joins and sorts every row
// the condition leaves for each part, however few it counts, so that smaller parts only
// repeat that work.
constexpr int FirstCountedPart = 10000;
constexpr int LargestCountedPart = 50000;
constexpr int NarrowedCountedPart = 1000000;
constexpr int CountingAtOnceMs = 300;

const QString QuantityField = QStringLiteral("Init_Sum");

QString quantityText(const std::optional<Money> &quantity)
{
    return quantity ? quantity->toPlainString() : QString();
}

} // namespace

OpeningStockModel::OpeningStockModel(Database &db, QObject *parent)
    : QAbstractTableModel(parent)
    , m_sheet(db)
{
    m_columns = {{QStringLiteral("Aut_ID"), QStringLiteral("Aut_ID"), 0, false},
                 {QStringLiteral("StoreID"), QStringLiteral("StoreID"), 0, false},
                 {QStringLiteral("S_Name"), QStringLiteral("仓库"), 110},
                 {QStringLiteral("G_ID"), QStringLiteral("货品编号"), 90},
                 {QStringLiteral("G_Name"), QStringLiteral("货品名称"), 200},
                 {QStringLiteral("G_Unit"), QStringLiteral("单位"), 50},
                 {QStringLiteral("G_UnitRate"), QStringLiteral("规格"), 80, true, {}, FooterKind::Text, QStringLiteral("总量：")},
                 {QuantityField, QStringLiteral("库存量"), 90, true, {}, FooterKind::Sum, {}, true}};
}

int OpeningStockModel::fieldColumn(QStringView field) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void OpeningStockModel::reload(int rows)
{
    // Reads at least a page: reload() reads 200 rows, reload(500) reads 500.
    std::vector<OpeningStockRow> read = m_sheet.rowsAfter(nullptr, std::max(rows, PageSize));
    // This read and the one above both happen before beginResetModel, so a DbError leaves the
    // model as it was. It finds which changed rows the new conditions keep, so that their changes
    // count in the footer.
    const QList<qint64> shown = m_sheet.kept(m_changes.keys());

    beginResetModel();
    // Fewer rows than asked means the sheet has none left: 150 read of 200 sets m_atEnd.
    m_atEnd = read.size() < size_t(std::max(rows, PageSize));
    m_rows = std::move(read);
    m_changesShown = QSet<qint64>(shown.begin(), shown.end());
    m_totals = {};
    m_countedUpTo.reset();
    m_counting = true;
    m_part = m_sheet.narrowed() ? NarrowedCountedPart : FirstCountedPart;
    // A count queued for an earlier reload sees a different number and stops.
    ++m_reloads;
    endResetModel();
    // Counts right away for up to 300 ms, so a small sheet's totals are known when it opens.
    countTotals(CountingAtOnceMs);
}

void OpeningStockModel::countTotals(int budget)
{
    QElapsedTimer elapsed;
    elapsed.start();
    try {
        do {
            const OpeningStockSheet::TotalsPart part = m_sheet.totalsAfter(m_countedUpTo, m_part);
            // Parts double up to 50,000 and never shrink, for example 10,000, 20,000, 40,000,
            // 50,000, 50,000; max keeps a narrowed part of 1,000,000 as it is.
            m_part = std::max(m_part, std::min(m_part * 2, LargestCountedPart));
            m_totals.rows += part.totals.rows;
            m_totals.quantity += part.totals.quantity;
            m_countedUpTo = part.last;
            // A part that returns no last key has reached the end of the sheet, which ends the
            // count.
            m_counting = part.last.has_value();
        } while (m_counting && elapsed.elapsed() < budget);
    } catch (const DbError &e) {
        // A failed count stops and clears its totals, so that no partial sum is shown as final.
        m_counting = false;
        m_totals = {};
        Q_EMIT readFailed(e);
    }
    if (m_counting) {
        // Later turns run with a zero budget, so each turn of the event loop counts one part; the
        // captured reload number drops the call if reload ran in between.
        QTimer::singleShot(0, this, [this, reload = m_reloads] {
            if (reload == m_reloads)
                countTotals(0); // a part at a time
        });
    }
    const int quantity = fieldColumn(QuantityField);
    // The quantity column's footer shows the state of the count, so its header is refreshed after
    // every run.
    Q_EMIT headerDataChanged(Qt::Horizontal, quantity, quantity);
    Q_EMIT totalsChanged();
}

void OpeningStockModel::readPage()
{
    if (m_atEnd)
        return;
    std::vector<OpeningStockRow> read;
    try {
        // Reads on from the last row held, which marks the position in the sheet's order; an empty
        // model starts from the top.
        read = m_sheet.rowsAfter(m_rows.empty() ? nullptr : &m_rows.back(), PageSize);
    } catch (const DbError &e) {
        m_atEnd = true; // no endless retries while the grid scrolls; a reload reads again
        Q_EMIT readFailed(e);
        return;
    }
    m_atEnd = read.size() < size_t(PageSize);
    if (read.empty())
        return;
    const int first = rowCount();
    // New rows are appended, so the rows already shown and the selection stay in place.
    beginInsertRows({}, first, first + int(read.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    endInsertRows();
}

void OpeningStockModel::fetchAll()
{
    // Each readPage either adds rows or sets m_atEnd, and it also sets it when a read fails, so
    // this loop ends.
    while (!m_atEnd)
        readPage();
}

bool OpeningStockModel::canFetchMore(const QModelIndex &parent) const
{
    // Only the top level has rows to fetch.
    return !parent.isValid() && !m_atEnd;
}

void OpeningStockModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        readPage();
}

void OpeningStockModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    try {
        m_sheet.setOrder(m_columns.at(column).field, order == Qt::DescendingOrder);
        // The new order takes effect only once reload reads from the top. A failure is reported by
        // signal, not thrown, because the view calls sort.
        reload();
    } catch (const DbError &e) {
        Q_EMIT readFailed(e);
    }
}

QList<OpeningStock::Change> OpeningStockModel::changes() const
{
    QList<OpeningStock::Change> list;
    for (auto it = m_changes.begin(); it != m_changes.end(); ++it)
        list << OpeningStock::Change{it.key(), it->rowVersion, it->quantity};
    return list;
}

void OpeningStockModel::dropChanges()
{
    if (m_changes.isEmpty())
        return;
    m_changes.clear();
    m_changesShown.clear();
    // index(0, 0) is valid only when there are rows. Every cell is refreshed because the typed
    // quantities and their colour are gone.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT totalsChanged();
}

std::optional<Money> OpeningStockModel::quantity(int row) const
{
    const OpeningStockRow &r = m_rows.at(size_t(row));
    const auto change = m_changes.constFind(r.id);
    // A typed change wins over the stored quantity, even when the stored one is empty.
    return change != m_changes.constEnd() ? std::optional<Money>(change->quantity) : r.quantity;
}

Money OpeningStockModel::footerTotal() const
{
    // The database total holds stored quantities, and each shown change adds its difference.
    // Stored 5 and typed 8 adds 3; no stored quantity and typed 4 adds 4.
    Money total = m_totals.quantity;
    // Changes on rows that the current conditions drop are left out of the footer.
    for (qint64 id : m_changesShown) {
        const Change &change = m_changes[id];
        total += change.quantity - change.original.value_or(Money());
    }
    return total;
}

int OpeningStockModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int OpeningStockModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant OpeningStockModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const QString &field = m_columns.at(index.column()).field;
    const bool isQuantity = field == QuantityField;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (isQuantity)
            return quantityText(quantity(index.row()));
        // Other fields come as text from the row as read.
        return m_rows.at(size_t(index.row())).value(field).toString();
    case StoredValueRole:
        if (isQuantity) {
            const std::optional<Money> q = quantity(index.row());
            return q ? QVariant::fromValue(*q) : QVariant();
        }
        return m_rows.at(size_t(index.row())).value(field);
    case Qt::TextAlignmentRole:
        return int((isQuantity ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // A typed quantity not saved yet stands out.
        if (isQuantity && m_changes.contains(m_rows.at(size_t(index.row())).id))
            return QColor(Qt::blue);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant OpeningStockModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &column = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return column.caption;
    case DatasetModel::FieldNameRole:
        return column.field;
    case DatasetModel::FooterRole:
        if (column.footer == FooterKind::Text)
            return column.footerText;
        if (column.footer == FooterKind::Sum)
            return m_counting ? QStringLiteral("统计中…") : footerTotal().toPlainString();
        return QString();
    default:
        return QVariant();
    }
}

Qt::ItemFlags OpeningStockModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Whether a cell is editable comes from its column's editable flag.
    if (index.isValid() && m_columns.at(index.column()).editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool OpeningStockModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString().trimmed();
    // An empty entry counts as zero. Text that is not a number is rejected and the cell keeps its
    // value.
    std::optional<Money> typed = text.isEmpty() ? Money() : Money::parse(text);
    if (!typed)
        return false;
    // OpeningStock::typed decides the quantity that is kept. A refused entry still stores the
    // accepted quantity, which the header gives as 0 for a negative number.
    const OpeningStock::Typed accepted = OpeningStock::typed(*typed);
    if (accepted.refused)
        Q_EMIT quantityRefused();

    const OpeningStockRow &row = m_rows.at(size_t(index.row()));
    // Typing the stored quantity back drops the change. A row with no stored quantity keeps its
    // change even when 0 is typed, because here empty and zero differ.
    if (accepted.quantity == row.quantity.value_or(Money()) && row.quantity) {
        m_changes.remove(row.id);
        m_changesShown.remove(row.id);
    } else {
        // The original quantity is kept for the footer's difference, and the row version for
        // saving.
        m_changes.insert(row.id, Change{row.quantity, accepted.quantity, row.rowVersion});
        // The edited row is shown, so its change counts in the footer at once.
        m_changesShown.insert(row.id);
    }
    Q_EMIT dataChanged(index, index);
    Q_EMIT headerDataChanged(Qt::Horizontal, fieldColumn(QuantityField), fieldColumn(QuantityField));
    Q_EMIT totalsChanged();
    return true;
}
