#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

namespace pk {

// An amount of money, exact to four decimal places: a count of ten-thousandths.
// Amounts cross every boundary (database, display, export) through this type so
// that sums never drift the way binary floating point does.
class Money
{
public:
    static constexpr int Decimals = 4;
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { Money m; m.m_units = units; return m; }
    // Rounds half away from zero to four decimals.
    static Money fromDouble(double value);
    // Plain decimal text with an optional sign ("12", "-0.5", " 3.14159 "); more than
    // four decimals are rounded. Empty or malformed text, or an amount out of range, gives nothing.
    static std::optional<Money> parse(QStringView text);
    static std::optional<Money> parse(QLatin1StringView text);
    // Accepts the variants a database driver hands back: integers, doubles, decimal text, Money.
    static std::optional<Money> fromVariant(const QVariant &value);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }
    bool isZero() const { return m_units == 0; }

    // Fixed-point text with exactly the given number of decimals (0..4), rounded half away from zero.
    QString toString(int decimals = Decimals) const;
    // The shortest exact text: "12.5", "-3", "0.0001".
    QString toPlainString() const;
    Money rounded(int decimals) const;

    Money operator-() const { return fromUnits(-m_units); }
    Money operator+(Money other) const { return fromUnits(m_units + other.m_units); }
    Money operator-(Money other) const { return fromUnits(m_units - other.m_units); }
    Money &operator+=(Money other) { m_units += other.m_units; return *this; }
    Money &operator-=(Money other) { m_units -= other.m_units; return *this; }
    Money operator*(qint64 factor) const { return fromUnits(m_units * factor); }
    // Multiplies by a rate or a quantity (itself exact to four places) and rounds half away
    // from zero to four decimals, exactly.
    Money multipliedBy(Money factor) const;

    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    qint64 m_units = 0;
};

} // namespace pk

Q_DECLARE_METATYPE(pk::Money)
