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

void IndexVector::widen(int width)
{
    std::vector<std::uint8_t> wider(m_size * width);
    for (size_t i = 0; i < m_size; ++i) {
        const quint32 v = at(i);
        std::memcpy(wider.data() + i * width, &v, width); // little-endian: the low bytes come first
    }
    m_bytes = std::move(wider);
    m_width = width;
}

void IndexVector::set(size_t row, quint32 value)
{
    const int needed = value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : 4;
    if (needed > m_width)
        widen(needed);
    std::memcpy(m_bytes.data() + row * m_width, &value, m_width);
}

void IndexVector::push_back(quint32 value)
{
    m_bytes.resize(m_bytes.size() + m_width);
    ++m_size;
    set(m_size - 1, value);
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

QVariant ColumnStore::normalized(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    bool ok = false;
    switch (m_kind) {
    case FieldKind::Integer:
    case FieldKind::Bit: {
        qint64 v = 0;
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
            v = qint64(std::llround(value.toDouble()));
            ok = true;
        } else if (value.metaType().id() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return QVariant();
            v = text.toLongLong(&ok);
            if (!ok) {
                const double d = text.toDouble(&ok);
                v = qint64(std::llround(d));
            }
        } else {
            v = value.toLongLong(&ok);
        }
        if (!ok)
            return QVariant();
        if (m_kind == FieldKind::Bit)
            v = v != 0 ? 1 : 0;
        return QVariant(v);
    }
    case FieldKind::Double: {
        if (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty())
            return QVariant();
        const double d = value.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case FieldKind::Money: {
        const std::optional<Money> m = Money::fromVariant(value);
        return m ? QVariant(m->units()) : QVariant();
    }
    case FieldKind::Text:
        return QVariant(value.toString());
    case FieldKind::DateTime: {
        const std::optional<qint64> ms = toMSecs(value);
        return ms ? QVariant(*ms) : QVariant();
    }
    case FieldKind::Bytes:
        return QVariant(value.toByteArray());
    }
    return QVariant();
}

quint32 ColumnStore::addEntry(const QVariant &stored)
{
    switch (m_kind) {
    case FieldKind::Double:
        m_doubles.push_back(stored.toDouble());
        return quint32(m_doubles.size());
    case FieldKind::Text: {
        m_textArena += stored.toString();
        m_textStarts.push_back(quint32(m_textArena.size()));
        return quint32(m_textStarts.size());
    }
    case FieldKind::Bytes:
        m_bytes.push_back(stored.toByteArray());
        return quint32(m_bytes.size());
    default:
        m_ints.push_back(stored.toLongLong());
        return quint32(m_ints.size());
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

size_t ColumnStore::hashOfValue(const QVariant &stored) const
{
    switch (m_kind) {
    case FieldKind::Double: return qHash(stored.toDouble());
    case FieldKind::Text: return qHash(QStringView(stored.toString()));
    case FieldKind::Bytes: return qHash(stored.toByteArray());
    default: return qHash(stored.toLongLong());
    }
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

quint32 ColumnStore::findOrAddEntry(const QVariant &stored)
{
    if (m_slots.empty())
        rehash(64);
    const size_t mask = m_slots.size() - 1;
    size_t i = hashOfValue(stored) & mask;
    while (m_slots[i] != 0) {
        if (entryEquals(m_slots[i], stored))
            return m_slots[i];
        i = (i + 1) & mask;
    }
    const quint32 entry = addEntry(stored);
    m_slots[i] = entry;
    if (++m_slotsUsed * 2 > m_slots.size())
        rehash(m_slots.size() * 2);
    return entry;
}

void ColumnStore::appendLoaded(const QVariant &value)
{
    const QVariant stored = normalized(value);
    if (stored.isNull()) {
        m_index.push_back(0);
        return;
    }
    if (!m_deduplicating) {
        m_index.push_back(addEntry(stored));
        return;
    }
    m_index.push_back(findOrAddEntry(stored));
    // Mostly distinct values (codes, names): looking for duplicates only costs time and memory.
    if (m_index.size() == CardinalityProbeRows && entryCount() * 4 > CardinalityProbeRows * 3) {
        m_deduplicating = false;
        std::vector<quint32>().swap(m_slots);
    }
}

void ColumnStore::finishLoading()
{
    m_deduplicating = false;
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
    case FieldKind::Money: return QVariant::fromValue(Money::fromUnits(m_ints[entry - 1]));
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
    case FieldKind::Money: return QVariant::fromValue(Money::fromUnits(stored.toLongLong()));
    case FieldKind::DateTime: return QVariant(QDateTime::fromMSecsSinceEpoch(stored.toLongLong()));
    default: return stored;
    }
}

void ColumnStore::retype(FieldKind kind)
{
    Q_ASSERT(entryCount() == 0);
    m_kind = kind;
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
    case FieldKind::Money: return double(m_ints[entry - 1]) / Money::Scale;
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
