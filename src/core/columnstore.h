#pragma once

#include "money.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace pk {

struct Cell;

// How a result-set column keeps and hands out its values.
enum class FieldKind {
    Integer,
    Bit,      // 0 or 1, handed out as int
    Double,
    Decimal,  // exact to four places (amounts, quantities, rates), handed out as pk::Money
    Text,
    DateTime, // handed out as QDateTime (local time)
    Bytes,
};

// Row-to-entry indexes stored in the narrowest width that holds the largest entry,
// so that a flag or a unit name costs one byte per row.
class IndexVector
{
public:
    quint32 at(size_t row) const;
    void set(size_t row, quint32 value);
    void push_back(quint32 value);
    size_t size() const { return m_size; }
    void shrinkToFit();
    size_t memoryUsage() const { return m_bytes.capacity(); }

private:
    static int widthFor(quint32 value) { return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : 4; }
    void widen(int width);
    void store(size_t row, quint32 value);

    std::vector<std::uint8_t> m_bytes; // grown ahead of m_size rows
    size_t m_size = 0;
    int m_width = 1;
};

// One column of a cached result set: a dictionary of the distinct values and, per row,
// the number of its entry (0 for NULL). Columns with few distinct values (flags, units,
// types, zero prices) store each row in a byte or two; columns whose values are nearly
// all different (codes, names) stop looking for duplicates while loading.
class ColumnStore
{
public:
    explicit ColumnStore(FieldKind kind);

    FieldKind kind() const { return m_kind; }
    size_t rowCount() const { return m_index.size(); }
    size_t entryCount() const;

    // Appends a row while loading, converting the engine's value to the column's kind.
    void appendLoaded(const Cell &cell);
    // Ends loading: the look-up table used to find duplicates is released.
    void finishLoading();
    // Appends or changes a row after loading (no duplicate search).
    void appendRow(const QVariant &value);
    void setRow(size_t row, const QVariant &value);

    bool isNull(size_t row) const { return m_index.at(row) == 0; }
    QVariant value(size_t row) const;
    quint32 entryOf(size_t row) const { return m_index.at(row); }
    QVariant entryValue(quint32 entry) const; // entry 0 is NULL
    QStringView entryText(quint32 entry) const;
    double entryNumber(quint32 entry) const; // Integer, Bit, Double, Decimal, DateTime (msecs)

    // Converts a value to what this column would store, or a null QVariant.
    QVariant normalized(const QVariant &value) const;
    // The value handed out for a stored one (pk::Money, QDateTime, int for bits ...).
    QVariant toOutward(const QVariant &stored) const;
    // Only a column that holds nothing but NULLs may change its kind (used while the kind
    // of a computed column is still being guessed from its first value).
    void retype(FieldKind kind);

    size_t memoryUsage() const;

private:
    // The stored form of a value for the integer-backed kinds (Integer, Bit, Decimal units,
    // DateTime milliseconds) and for Double; nothing when it does not convert.
    std::optional<qint64> toStoredInteger(const QVariant &value) const;
    std::optional<double> toStoredDouble(const QVariant &value) const;

    quint32 addEntry(const QVariant &stored);
    quint32 addInteger(qint64 value);
    quint32 addDouble(double value);
    quint32 addText(QStringView text);
    // Finds an equal entry through the look-up table or adds one.
    template <typename Equal, typename Add>
    quint32 intern(size_t hash, Equal equal, Add add);
    size_t hashOf(quint32 entry) const;
    bool entryEquals(quint32 entry, const QVariant &stored) const;
    void rehash(size_t slotCount);
    void probeCardinality();
    quint32 textEntry(QStringView text);
    quint32 doubleEntry(double value);
    quint32 integerEntry(qint64 value);
    // A loaded cell in the column's stored form; nothing for a value of no use to the kind.
    std::optional<qint64> integerOf(const Cell &cell);
    std::optional<double> doubleOf(const Cell &cell) const;
    QStringView textOf(const Cell &cell);

    FieldKind m_kind;
    // Dictionary: entry n (n >= 1) is element n - 1 of the vector of the kind.
    std::vector<qint64> m_ints;     // Integer, Bit, Decimal units, DateTime msecs since epoch
    std::vector<double> m_doubles;
    QString m_textArena;
    std::vector<quint32> m_textStarts; // entry n spans [starts[n-1], starts[n]) in the arena
    std::vector<QByteArray> m_bytes;
    IndexVector m_index;

    // Open-addressing table of entry numbers, used only while loading.
    std::vector<quint32> m_slots;
    quint32 m_lastEntry = 0; // entry of the previous row: runs of equal values skip the table
    size_t m_slotsUsed = 0;
    bool m_deduplicating = true;

    QString m_decoded;           // a loaded text cell, decoded from UTF-8
    QByteArray m_lastText;       // the last text cell loaded, and its entry
    quint32 m_lastTextEntry = 0;
    bool m_lastTextValid = false;
    QByteArray m_lastDateText;   // the date and time read last, and its milliseconds:
    qint64 m_lastDateMSecs = 0;  // dates repeat, and their conversion is costly
};

} // namespace pk
