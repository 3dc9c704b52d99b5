#pragma once

#include <QString>

#include <optional>

namespace pk {

// `value` left-padded with "0" to `width` characters; longer values come back unchanged.
QString zeroPad(int width, const QString &value);

// Category trees code every level with four more characters than its parent:
// "0003" is a level-1 node, "00030001" its first child.
namespace treecode {

constexpr int SegmentLength = 4;
constexpr int MaxLevel = 5;

// Level of a code: its length divided by four (integer division); 0 for an empty code.
int level(QStringView code);
// The code of the parent node (the code without its last segment); empty at level 1.
QString parent(QStringView code);
// The code after `maxCode` among the children of `parentCode`: `maxCode` with its last
// segment increased by one, or `parentCode` + "0001" when `maxCode` is empty (no child yet).
// Gaps are never reused. Nothing when the last segment is already "9999" or not a number,
// because a fifth digit would change the level of the code.
std::optional<QString> next(const QString &parentCode, const QString &maxCode);

} // namespace treecode

// Check digit of a 12-digit EAN-13 body: digits at even positions (1-based, from the
// left) weigh 3, the others 1; the check digit brings the sum up to a multiple of ten.
// Nothing when the body is not exactly twelve ASCII digits.
std::optional<int> ean13CheckDigit(QStringView body);

} // namespace pk
