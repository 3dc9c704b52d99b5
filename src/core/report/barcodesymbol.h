#pragma once

#include "reporttemplate.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace pk::report {

// The symbology a barcode's data is drawn in: with Auto, EAN-13 or EAN-8 for 13 or 8 digits
// that end in their check digit, Code 128 for other printable ASCII text. Nothing when the
// data cannot be drawn in it (empty, a wrong check digit for EAN, characters Code 128 lacks).
std::optional<Symbology> symbologyFor(const QString &data, Symbology wanted);

// Draws the barcode, bars and human-readable text, centred in `rect` (device units) and as
// large as fits; false, and nothing drawn, when the data cannot be encoded.
bool paintBarcode(QPainter &painter, const QRectF &rect, Symbology wanted, const QString &data);

} // namespace pk::report
