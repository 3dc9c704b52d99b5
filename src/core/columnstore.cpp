/*
 * Stores one grid column compactly. Each row keeps a 1-based entry number, with 0 meaning null, in
 * an IndexVector whose cells are 1, 2 or 4 bytes wide; the entries live in typed arrays (integers,
 * doubles, a text arena with end offsets, or byte arrays). Bulk loading goes through appendLoaded,
 * which parses raw cells and interns repeats in an open-addressing table until a probe finds the
 * values mostly distinct; finishLoading then drops the loading state. appendRow and setRow
 * normalize a QVariant and add entries without interning, and value and entryNumber read entries
 * back.
 */
#include "columnstore.h"

#include "rowreader.h"

#include <QHash>
#include <QStringDecoder>

#include <charconv>

#include <cmath>
#include <cstring>
#include <limits>

namespace pk {

quint32 IndexVector::at(size_t row) const
{
    // Each cell is m_width bytes; 2- and 4-byte cells go through memcpy because they need not be
    // aligned.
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
    // The new buffer keeps the old capacity in rows (at least 16) at the new width; after the
    // swap, wider holds the old bytes, which are copied row by row. Example: 512 bytes at width 1
    // become 1024 bytes at width 2.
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
    // The widening happens before the store, so the value is never cut down to the old width.
    if (widthFor(value) > m_width)
        widen(widthFor(value));
    store(row, value);
}

void IndexVector::push_back(quint32 value)
{
    if (widthFor(value) > m_width)
        widen(widthFor(value));
    // The byte buffer doubles, starting at 64 bytes; after a widen, the check uses the new width.
    if ((m_size + 1) * m_width > m_bytes.size())
        m_bytes.resize(std::max<size_t>(64, m_bytes.size() * 2));
    store(m_size++, value);
}

void IndexVector::shrinkToFit()
{
    // Trims the buffer to exactly size × width bytes.
    m_bytes.resize(m_size * m_width);
    m_bytes.shrink_to_fit();
}

namespace {

// The row count at which probeCardinality decides, once, whether to keep deduplicating.
constexpr size_t CardinalityProbeRows = 2048;

// Converts a date, a datetime or text to milliseconds since the epoch. Text is tried as
// "yyyy-MM-dd HH:mm:ss", then as ISO with milliseconds, then as an ISO date at the start of its
// day. Invalid values and other types give nothing.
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

// Byte columns never deduplicate; every other kind starts with deduplication on.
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
        // Text is parsed straight from the QVariant's QString storage, and other types go through
        // Money::fromVariant; the column stores the Money units.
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
    // Doubles, and numeric text that is not an integer, round to the nearest integer with llround,
    // so "2.5" stores 3.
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
    // Bit columns store 0 or 1: any nonzero value, such as 5, becomes 1.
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
    // Invalid and null values are both stored as null, which is entry 0.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (m_kind) {
    case FieldKind::Text:
        // A NUL typed or pasted in would end the text early in some engines and programs.
        return QVariant(value.toString().remove(QChar(u'\0')));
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

// The returned entry is the new size, so entries start at 1 and 0 stays free for null.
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
    // The arena holds all texts back to back, and m_textStarts records where each one ends, so
    // entry n spans from the end of entry n-1 to its own end.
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
    // Example: with ends {3, 7}, entry 1 is arena[0,3) and entry 2 is arena[3,7).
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
    // Every existing entry is reinserted with linear probing. The mask needs slotCount to be a
    // power of two, which 64 and its doublings are.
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
    // The table doubles as soon as more than half its slots are used, which keeps probe chains
    // short and makes sure every search ends at an empty slot.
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

quint32 ColumnStore::textEntry(QStringView text)
{
    if (!m_deduplicating)
        return addText(text);
    // Low-cardinality text (units, states) often repeats the previous row.
    if (m_lastEntry != 0 && entryText(m_lastEntry) == text)
        return m_lastEntry;
    return intern(qHash(text), [&](quint32 e) { return entryText(e) == text; }, [&] { return addText(text); });
}

quint32 ColumnStore::doubleEntry(double value)
{
    // Even without deduplication, a value equal to the previous entry reuses it at the cost of a
    // single comparison.
    if (m_lastEntry != 0 && m_doubles[m_lastEntry - 1] == value)
        return m_lastEntry;
    return m_deduplicating ? intern(qHash(value), [&](quint32 e) { return m_doubles[e - 1] == value; }, [&] { return addDouble(value); })
                           : addDouble(value);
}

quint32 ColumnStore::integerEntry(qint64 value)
{
    if (m_lastEntry != 0 && m_ints[m_lastEntry - 1] == value)
        return m_lastEntry;
    return m_deduplicating ? intern(qHash(value), [&](quint32 e) { return m_ints[e - 1] == value; }, [&] { return addInteger(value); })
                           : addInteger(value);
}

namespace {

std::optional<qint64> parseInteger(const char *begin, const char *end)
{
    qint64 value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

std::optional<double> parseDouble(const char *begin, const char *end)
{
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

// "2026-12-12", "2026-12-12 09:00:00" or with a "T" and fractions of a second, as the
// engines write timestamps; local time.
std::optional<qint64> parseTimestamp(const char *text, int size)
{
    // number returns -1 for a non-digit, which makes the date or time invalid and rejects the
    // text; in the fraction, max clamps it to 0 instead.
    auto number = [text](int from, int digits) {
        int n = 0;
        for (int i = from; i < from + digits; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    // Text shorter than ten characters, or without dashes at 4 and 7, is not a timestamp. A time
    // is read only when the separators at 10, 13 and 16 are in place; otherwise the value is
    // midnight.
    if (size < 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    QTime time(0, 0);
    if (size >= 19 && (text[10] == ' ' || text[10] == 'T') && text[13] == ':' && text[16] == ':') {
        int msecs = 0;
        if (size > 20 && text[19] == '.')
            msecs = number(20, std::min(3, size - 20)) * (size - 20 >= 3 ? 1 : size - 20 == 2 ? 10 : 100);
        time = QTime(number(11, 2), number(14, 2), number(17, 2), std::max(0, msecs));
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time).toMSecsSinceEpoch();
}

} // namespace

QStringView ColumnStore::textOf(const Cell &cell)
{
    switch (cell.type) {
    case Cell::Type::Integer:
        // m_decoded is reused on every call, so the returned view stays valid only until the next
        // call.
        m_decoded = QString::number(cell.integer);
        return m_decoded;
    case Cell::Type::Real:
        m_decoded = QString::number(cell.real, 'g', 15);
        return m_decoded;
    default:
        break;
    }
    // ASCII, the common case for codes, widens in place; anything else goes through the decoder.
    m_decoded.resize(cell.size);
    QChar *out = m_decoded.data();
    const auto *bytes = reinterpret_cast<const unsigned char *>(cell.data);
    int i = 0;
    for (; i < cell.size && bytes[i] < 0x80; ++i)
        out[i] = QChar(bytes[i]);
    if (i < cell.size) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The decoder continues after the ASCII prefix and returns the end of what it wrote, and
        // truncate cuts m_decoded there.
        QChar *end = decoder.appendToBuffer(out + i, QByteArrayView(cell.data + i, cell.size - i));
        m_decoded.truncate(end - m_decoded.constData());
    }
    return m_decoded;
}

std::optional<double> ColumnStore::doubleOf(const Cell &cell) const
{
    switch (cell.type) {
    case Cell::Type::Integer: return double(cell.integer);
    case Cell::Type::Real: return cell.real;
    case Cell::Type::Text: return parseDouble(cell.data, cell.data + cell.size);
    default: return std::nullopt;
    }
}

std::optional<qint64> ColumnStore::integerOf(const Cell &cell)
{
    if (m_kind == FieldKind::DateTime) {
        if (cell.type != Cell::Type::Text)
            return std::nullopt;
        const QByteArrayView text(cell.data, cell.size);
        // The last parsed timestamp text is cached, so a run of equal dates is parsed once; a
        // failed parse leaves the cache unchanged.
        if (text != m_lastDateText) {
            const std::optional<qint64> msecs = parseTimestamp(cell.data, cell.size);
            if (!msecs)
                return std::nullopt;
            m_lastDateText = text.toByteArray();
            m_lastDateMSecs = *msecs;
        }
        return m_lastDateMSecs;
    }
    if (m_kind == FieldKind::Decimal) {
        switch (cell.type) {
        // Integers are scaled to Money units, so 12 becomes 12 × Money::Scale.
        case Cell::Type::Integer: return cell.integer * Money::Scale;
        case Cell::Type::Real: return Money::fromDouble(cell.real).units();
        case Cell::Type::Text: {
            const std::optional<Money> decimal = Money::parse(QLatin1StringView(cell.data, cell.size));
            return decimal ? std::optional(decimal->units()) : std::nullopt;
        }
        default: return std::nullopt;
        }
    }
    std::optional<qint64> value;
    switch (cell.type) {
    case Cell::Type::Integer: value = cell.integer; break;
    // Reals round to the nearest integer. Text is tried first as an integer, then as a rounded
    // double, so "7" gives 7 and "7.6" gives 8.
    case Cell::Type::Real: value = qint64(std::llround(cell.real)); break;
    case Cell::Type::Text:
        value = parseInteger(cell.data, cell.data + cell.size);
        if (!value) {
            if (const std::optional<double> d = parseDouble(cell.data, cell.data + cell.size))
                value = qint64(std::llround(*d));
        }
        break;
    default: break;
    }
    if (value && m_kind == FieldKind::Bit)
        *value = *value != 0;
    return value;
}

void ColumnStore::appendLoaded(const Cell &cell)
{
    // Text cells often repeat the one before (a type, a unit, a zero amount): the same
    // bytes give the same entry without decoding or parsing them again.
    const bool repeated = cell.type == Cell::Type::Text && m_lastText.size() == cell.size
        && std::memcmp(m_lastText.constData(), cell.data, size_t(cell.size)) == 0 && m_lastTextValid;
    quint32 entry = repeated ? m_lastTextEntry : 0;
    if (!repeated && cell.type != Cell::Type::Null) {
        switch (m_kind) {
        case FieldKind::Text:
            entry = textEntry(textOf(cell));
            break;
        case FieldKind::Bytes:
            m_bytes.push_back(cell.type == Cell::Type::Bytes || cell.type == Cell::Type::Text ? QByteArray(cell.data, cell.size)
                                                                                               : QByteArray());
            entry = quint32(m_bytes.size());
            break;
        case FieldKind::Double:
            if (const std::optional<double> d = doubleOf(cell))
                entry = doubleEntry(*d);
            break;
        default:
            if (const std::optional<qint64> v = integerOf(cell))
                entry = integerEntry(*v);
            break;
        }
        // Bytes columns are left out here because they push a new entry for every cell and never
        // reuse one.
        if (cell.type == Cell::Type::Text && m_kind != FieldKind::Bytes) {
            m_lastText.resize(cell.size);
            std::memcpy(m_lastText.data(), cell.data, size_t(cell.size));
            m_lastTextEntry = entry;
            m_lastTextValid = true;
        }
    }
    // A null or unparsable cell stores 0; m_lastEntry keeps the last non-null entry for the next
    // comparison.
    m_index.push_back(entry);
    if (entry != 0)
        m_lastEntry = entry;
    probeCardinality();
}

void ColumnStore::finishLoading()
{
    // Frees the slot table, the caches and any spare capacity. m_deduplicating stays off
    // afterwards, so a later appendLoaded call appends without interning.
    m_deduplicating = false;
    m_decoded = QString();
    m_lastDateText = QByteArray();
    m_lastText = QByteArray();
    m_lastTextValid = false;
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
    // Edits append a new entry without looking for an equal one, so the same value may be stored
    // more than once.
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
    // An equal value leaves the row unchanged. Any other value adds a fresh entry, and the old
    // entry stays in the arrays.
    if (current != 0 && entryEquals(current, stored))
        return;
    m_index.set(row, addEntry(stored));
}

QVariant ColumnStore::entryValue(quint32 entry) const
{
    if (entry == 0)
        return QVariant();
    switch (m_kind) {
    // Bits come back as int, Decimal as Money built from its units, and DateTime as a QDateTime
    // built from milliseconds.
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

// Turns a value as normalized returns it into the type that value() returns, so the two agree.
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
    // Only a column with no entries yet may be retyped, because existing entries would otherwise
    // be read as the wrong kind.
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
    // Null reads as NaN, and so do Text and Bytes; Decimal divides its units by Money::Scale.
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
    // Counts the capacity of each buffer rather than its size, plus each QByteArray's own header
    // and capacity.
    size_t bytes = sizeof(*this) + m_index.memoryUsage() + m_ints.capacity() * sizeof(qint64)
        + m_doubles.capacity() * sizeof(double) + size_t(m_textArena.capacity()) * sizeof(QChar)
        + m_textStarts.capacity() * sizeof(quint32) + m_slots.capacity() * sizeof(quint32);
    for (const QByteArray &b : m_bytes)
        bytes += sizeof(QByteArray) + size_t(b.capacity());
    return bytes;
}

} // namespace pk
