#pragma once

class QSqlDatabase;

namespace pk::sqlite {

// The collation of decimal columns on SQLite: their texts compare as the numbers they
// write, to four decimal places, so that "0.0" equals 0 and "10" sorts after "9".
inline constexpr char DecimalCollation[] = "DECIMAL";

// Installs on an open SQLite connection what its decimal columns need: the DECIMAL
// collation and an exact sum() (as an aggregate and a window function) that adds
// decimals as whole numbers of ten-thousandths, so that sums do not drift the way
// binary reals do, and decimal_mul(a, b), their exact product to
// four places. Throws DbError when the connection is not an open SQLite one.
void installDecimalSupport(const QSqlDatabase &connection);

} // namespace pk::sqlite
