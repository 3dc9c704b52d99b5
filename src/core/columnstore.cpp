#include "columnstore.h"

#include <QHash>

#include <cmath>
#include <cstring>
#include <limits>

namespace pk {

quint32 IndexVector::at(size_t row) const
{
    const std::uint8_t *p = m_bytes.data() + row * m_width;
    switch (m_width) {
    case 1:
        return *p;
    case 2: {
        quint16 v;
        std::memcpy(&v, p, 2);
        return v;
    }
    default: {
        quint32 v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

void IndexVector::store(size_t row, quint32 value)
{
    std::uint8_t *p = m_bytes.data() + row * m_width;
    switch (m_width) {
    case 1:
        *p = std::uint8_t(value);
        break;
    case 2: {
        const quint16 v = quint16(value);
        std::memcpy(p, &v, 2);
        break;
    }
    default:
        std::memcpy(p, &value, 4);
    }
}

void IndexVector::widen(int width)
{
    std::vector<std::uint8_t> wider(std::max<size_t>(m_bytes.size() / m_width, 16) * width);
    std::swap(m_bytes, wider);
    const int oldWidth = m_width;
    m_width = width;
    for (size_t i = 0; i < m_size; ++i) {
        quint32 v = 0;
        std::memcpy(&v, wider.data() + i * oldWidth, oldWidth); // little-endian: the low bytes come first
        store(i, v);
    }
}

void IndexVector::set(size_t row, quint32 value)
{
    if (widthFor(value) > m_width)
        widen(widthFor(value));
    store(row, value);
}

void IndexVector::push_back(quint32 value)
{
    if (widthFor(value) > m_width)
        widen(widthFor(value));
    if ((m_size + 1) * m_width > m_bytes.size())
        m_bytes.resize(std::max<size_t>(64, m_bytes.size() * 2));
    store(m_size++, value);
}

void IndexVector::shrinkToFit()
{
    m_bytes.resize(m_size * m_width);
    m_bytes.shrink_to_fit();
}

namespace {

constexpr size_t CardinalityProbeRows = 2048;

std::optional<qint64> toMSecs(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? std::optional(value.toDateTime().toMSecsSinceEpoch()) : std::nullopt;
    case QMetaType::QDate:
        return value.toDate().isValid() ? std::optional(value.toDate().startOfDay().toMSecsSinceEpoch()) : std::nullopt;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDate::fromString(text, Qt::ISODate).startOfDay();
        return dt.isValid() ? std::optional(dt.toMSecsSinceEpoch()) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

ColumnStore::ColumnStore(FieldKind kind)
    : m_kind(kind)
    , m_deduplicating(kind != FieldKind::Bytes)
{
}

size_t ColumnStore::entryCount() const
{
    switch (m_kind) {
    case FieldKind::Double: return m_doubles.size();
    case FieldKind::Text: return m_textStarts.size();
    case FieldKind::Bytes: return m_bytes.size();
    default: return m_ints.size();
    }
}

std::optional<qint64> ColumnStore::toStoredInteger(const QVariant &value) const
{
    const int type = value.metaType().id();
    switch (m_kind) {
    case FieldKind::Decimal: {
        const std::optional<Money> money = type == QMetaType::QString // PostgreSQL's NUMERIC, read in place
            ? Money::parse(QStringView(*static_cast<const QString *>(value.constData())))
            : Money::fromVariant(value);
        return money ? std::optional(money->units()) : std::nullopt;
    }
    case FieldKind::DateTime:
        return toMSecs(value);
    default:
        break;
    }
    bool ok = false;
    qint64 v = 0;
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short || type == QMetaType::UInt) {
        v = value.toLongLong(&ok);
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        v = qint64(std::llround(value.toDouble()));
        ok = true;
    } else if (type == QMetaType::QString) {
        const QStringView text = QStringView(*static_cast<const QString *>(value.constData())).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        v = text.toLongLong(&ok);
        if (!ok)
            v = qint64(std::llround(text.toDouble(&ok)));
    } else {
        v = value.toLongLong(&ok);
    }
    if (!ok)
        return std::nullopt;
    return m_kind == FieldKind::Bit ? qint64(v != 0) : v;
}

std::optional<double> ColumnStore::toStoredDouble(const QVariant &value) const
{
    if (value.metaType().id() == QMetaType::QString) {
        const QStringView text = QStringView(*static_cast<const QString *>(value.constData())).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        // NUMERIC rates arrive as exact text with at most four decimals: no locale-aware parsing needed.
        const qsizetype point = text.indexOf(u'.');
        const bool fourDecimalsAtMost = (point < 0 || text.size() - point - 1 <= Money::Decimals)
            && text.indexOf(u'e', 0, Qt::CaseInsensitive) < 0;
        if (const std::optional<Money> exact = fourDecimalsAtMost ? Money::parse(text) : std::nullopt)
            return double(exact->units()) / Money::Scale;
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? std::optional(d) : std::nullopt;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional(d) : std::nullopt;
}

QVariant ColumnStore::normalized(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (m_kind) {
    case FieldKind::Text:
        return QVariant(value.toString());
    case FieldKind::Bytes:
        return QVariant(value.toByteArray());
    case FieldKind::Double: {
        const std::optional<double> d = toStoredDouble(value);
        return d ? QVariant(*d) : QVariant();
    }
    default: {
        const std::optional<qint64> v = toStoredInteger(value);
        return v ? QVariant(*v) : QVariant();
    }
    }
}

quint32 ColumnStore::addInteger(qint64 value)
{
    m_ints.push_back(value);
    return quint32(m_ints.size());
}

quint32 ColumnStore::addDouble(double value)
{
    m_doubles.push_back(value);
    return quint32(m_doubles.size());
}

quint32 ColumnStore::addText(QStringView text)
{
    m_textArena += text;
    m_textStarts.push_back(quint32(m_textArena.size()));
    return quint32(m_textStarts.size());
}

quint32 ColumnStore::addEntry(const QVariant &stored)
{
    switch (m_kind) {
    case FieldKind::Double: return addDouble(stored.toDouble());
    case FieldKind::Text: return addText(stored.toString());
    case FieldKind::Bytes:
        m_bytes.push_back(stored.toByteArray());
        return quint32(m_bytes.size());
    default: return addInteger(stored.toLongLong());
    }
}

QStringView ColumnStore::entryText(quint32 entry) const
{
    if (m_kind != FieldKind::Text || entry == 0)
        return {};
    const quint32 begin = entry >= 2 ? m_textStarts[entry - 2] : 0;
    const quint32 end = m_textStarts[entry - 1];
    return QStringView(m_textArena).mid(begin, end - begin);
}

size_t ColumnStore::hashOf(quint32 entry) const
{
    switch (m_kind) {
    case FieldKind::Double: return qHash(m_doubles[entry - 1]);
    case FieldKind::Text: return qHash(entryText(entry));
    case FieldKind::Bytes: return qHash(m_bytes[entry - 1]);
    default: return qHash(m_ints[entry - 1]);
    }
}

bool ColumnStore::entryEquals(quint32 entry, const QVariant &stored) const
{
    switch (m_kind) {
    case FieldKind::Double: return m_doubles[entry - 1] == stored.toDouble();
    case FieldKind::Text: return entryText(entry) == stored.toString();
    case FieldKind::Bytes: return m_bytes[entry - 1] == stored.toByteArray();
    default: return m_ints[entry - 1] == stored.toLongLong();
    }
}

void ColumnStore::rehash(size_t slotCount)
{
    m_slots.assign(slotCount, 0);
    const size_t mask = slotCount - 1;
    const size_t entries = entryCount();
    for (quint32 e = 1; e <= entries; ++e) {
        size_t i = hashOf(e) & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = e;
    }
    m_slotsUsed = entries;
}

template <typename Equal, typename Add>
quint32 ColumnStore::intern(size_t hash, Equal equal, Add add)
{
    if (m_slots.empty())
        rehash(64);
    size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    while (m_slots[i] != 0) {
        if (equal(m_slots[i]))
            return m_slots[i];
        i = (i + 1) & mask;
    }
    const quint32 entry = add();
    m_slots[i] = entry;
    if (++m_slotsUsed * 2 > m_slots.size())
        rehash(m_slots.size() * 2);
    return entry;
}

void ColumnStore::probeCardinality()
{
    // Mostly distinct values (codes, names): looking for duplicates only costs time and memory.
    if (m_deduplicating && m_index.size() == CardinalityProbeRows && entryCount() * 4 > CardinalityProbeRows * 3) {
        m_deduplicating = false;
        std::vector<quint32>().swap(m_slots);
    }
}

quint32 ColumnStore::textEntry(const QVariant &value)
{
    // Read the string in place: this runs for every cell of a large result.
    const bool isString = value.metaType().id() == QMetaType::QString;
    const QString copy = isString ? QString() : value.toString();
    const QStringView text = isString ? QStringView(*static_cast<const QString *>(value.constData())) : QStringView(copy);
    if (!m_deduplicating)
        return addText(text);
    // Low-cardinality text (units, states) often repeats the previous row.
    if (m_lastEntry != 0 && entryText(m_lastEntry) == text)
        return m_lastEntry;
    return intern(qHash(text), [&](quint32 e) { return entryText(e) == text; }, [&] { return addText(text); });
}

quint32 ColumnStore::doubleEntry(const QVariant &value)
{
    const std::optional<double> d = value.metaType().id() == QMetaType::Double
        ? std::optional(*static_cast<const double *>(value.constData()))
        : toStoredDouble(value);
    if (!d)
        return 0;
    if (m_lastEntry != 0 && m_doubles[m_lastEntry - 1] == *d)
        return m_lastEntry;
    return m_deduplicating ? intern(qHash(*d), [&](quint32 e) { return m_doubles[e - 1] == *d; }, [&] { return addDouble(*d); })
                           : addDouble(*d);
}

quint32 ColumnStore::integerEntry(const QVariant &value)
{
    std::optional<qint64> v;
    // The common cases, read without the generic conversion machinery.
    const int type = value.metaType().id();
    if ((type == QMetaType::LongLong || type == QMetaType::Int) && m_kind != FieldKind::DateTime) {
        const qint64 raw = type == QMetaType::Int ? *static_cast<const int *>(value.constData())
                                                  : *static_cast<const qlonglong *>(value.constData());
        v = m_kind == FieldKind::Decimal ? raw * Money::Scale : m_kind == FieldKind::Bit ? qint64(raw != 0) : raw;
    } else if (type == QMetaType::Double && m_kind == FieldKind::Decimal) {
        v = Money::fromDouble(*static_cast<const double *>(value.constData())).units();
    } else {
        v = toStoredInteger(value);
    }
    if (!v)
        return 0;
    if (m_lastEntry != 0 && m_ints[m_lastEntry - 1] == *v)
        return m_lastEntry;
    return m_deduplicating ? intern(qHash(*v), [&](quint32 e) { return m_ints[e - 1] == *v; }, [&] { return addInteger(*v); })
                           : addInteger(*v);
}

template <typename EntryOf>
void ColumnStore::appendEach(const QVariant *values, qsizetype stride, qsizetype count, EntryOf entryOf)
{
    for (qsizetype i = 0; i < count; ++i) {
        const QVariant &value = values[i * stride];
        const quint32 entry = value.isNull() ? 0 : entryOf(value);
        m_index.push_back(entry);
        if (entry != 0)
            m_lastEntry = entry;
        probeCardinality();
    }
}

void ColumnStore::appendLoaded(const QVariant *values, qsizetype stride, qsizetype count)
{
    // One decision per column and batch, then a tight loop of the same kind of work.
    switch (m_kind) {
    case FieldKind::Text:
        appendEach(values, stride, count, [this](const QVariant &v) { return textEntry(v); });
        break;
    case FieldKind::Double:
        appendEach(values, stride, count, [this](const QVariant &v) { return doubleEntry(v); });
        break;
    case FieldKind::Bytes:
        appendEach(values, stride, count, [this](const QVariant &v) { return addEntry(v.toByteArray()); });
        break;
    default:
        appendEach(values, stride, count, [this](const QVariant &v) { return integerEntry(v); });
        break;
    }
}

void ColumnStore::finishLoading()
{
    m_deduplicating = false;
    m_index.shrinkToFit();
    std::vector<quint32>().swap(m_slots);
    m_textArena.squeeze();
    m_ints.shrink_to_fit();
    m_doubles.shrink_to_fit();
    m_textStarts.shrink_to_fit();
}

void ColumnStore::appendRow(const QVariant &value)
{
    const QVariant stored = normalized(value);
    m_index.push_back(stored.isNull() ? 0 : addEntry(stored));
}

void ColumnStore::setRow(size_t row, const QVariant &value)
{
    const QVariant stored = normalized(value);
    if (stored.isNull()) {
        m_index.set(row, 0);
        return;
    }
    const quint32 current = m_index.at(row);
    if (current != 0 && entryEquals(current, stored))
        return;
    m_index.set(row, addEntry(stored));
}

QVariant ColumnStore::entryValue(quint32 entry) const
{
    if (entry == 0)
        return QVariant();
    switch (m_kind) {
    case FieldKind::Integer: return QVariant(m_ints[entry - 1]);
    case FieldKind::Bit: return QVariant(int(m_ints[entry - 1]));
    case FieldKind::Double: return QVariant(m_doubles[entry - 1]);
    case FieldKind::Decimal: return QVariant::fromValue(Money::fromUnits(m_ints[entry - 1]));
    case FieldKind::Text: return QVariant(entryText(entry).toString());
    case FieldKind::DateTime: return QVariant(QDateTime::fromMSecsSinceEpoch(m_ints[entry - 1]));
    case FieldKind::Bytes: return QVariant(m_bytes[entry - 1]);
    }
    return QVariant();
}

QVariant ColumnStore::toOutward(const QVariant &stored) const
{
    if (stored.isNull())
        return QVariant();
    switch (m_kind) {
    case FieldKind::Integer: return QVariant(stored.toLongLong());
    case FieldKind::Bit: return QVariant(int(stored.toLongLong()));
    case FieldKind::Decimal: return QVariant::fromValue(Money::fromUnits(stored.toLongLong()));
    case FieldKind::DateTime: return QVariant(QDateTime::fromMSecsSinceEpoch(stored.toLongLong()));
    default: return stored;
    }
}

void ColumnStore::retype(FieldKind kind)
{
    Q_ASSERT(entryCount() == 0);
    m_kind = kind;
    m_lastEntry = 0;
    m_deduplicating = kind != FieldKind::Bytes;
}

QVariant ColumnStore::value(size_t row) const
{
    return entryValue(m_index.at(row));
}

double ColumnStore::entryNumber(quint32 entry) const
{
    if (entry == 0)
        return std::numeric_limits<double>::quiet_NaN();
    switch (m_kind) {
    case FieldKind::Integer:
    case FieldKind::Bit:
    case FieldKind::DateTime: return double(m_ints[entry - 1]);
    case FieldKind::Decimal: return double(m_ints[entry - 1]) / Money::Scale;
    case FieldKind::Double: return m_doubles[entry - 1];
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

size_t ColumnStore::memoryUsage() const
{
    size_t bytes = sizeof(*this) + m_index.memoryUsage() + m_ints.capacity() * sizeof(qint64)
        + m_doubles.capacity() * sizeof(double) + size_t(m_textArena.capacity()) * sizeof(QChar)
        + m_textStarts.capacity() * sizeof(quint32) + m_slots.capacity() * sizeof(quint32);
    for (const QByteArray &b : m_bytes)
        bytes += sizeof(QByteArray) + size_t(b.capacity());
    return bytes;
}

} // namespace pk
