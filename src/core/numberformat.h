#pragma once

#include "money.h"

#include <QString>

namespace pk {

// Formats a number with a display mask in the style the screens and reports use:
// "0" forces a digit, "#" shows a digit only when significant, "." places the decimal
// point, "," groups thousands, other characters and quoted text are copied, and up to
// three sections separated by ";" serve positive, negative and zero values. The units digit
// is always shown, so an amount below one keeps its leading zero.
// Examples: "#0.00" -> 3.50, "￥#.00" -> ￥0.50 for 0.5, "00000" -> 00042, "#,##0.00" -> 1,234.50.
// A mask without digit placeholders ("*******") shows the mask itself and hides the value.
QString formatNumber(const QString &mask, Money value);
QString formatNumber(const QString &mask, double value);

} // namespace pk
