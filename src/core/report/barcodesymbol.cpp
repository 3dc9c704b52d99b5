/*
 * Picks a symbology for barcode data and draws it with zint. symbologyFor checks the data for EAN
 * digits and check digits or for printable ASCII. paintBarcode asks it for a symbology, has zint
 * encode the data into a vector of bars and text in zint's own units, and scales that vector
 * uniformly into the target rectangle. Any failure before drawing returns false with nothing
 * painted.
 */
#include "barcodesymbol.h"

#include "../codes.h"

#include <QFont>
#include <QPainter>

#include <zint.h>

#include <memory>

namespace pk::report {

namespace {

// Empty text is not all digits.
bool allDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// EAN-8 numbers check like EAN-13 ones with five leading zeros.
bool checkDigitHolds(const QString &digits)
{
    // The data minus its last digit is padded with leading zeros to twelve digits, five for EAN-8
    // and none for EAN-13. The value computed for those must equal the last digit, and an empty
    // result fails.
    const QString body = QString(13 - digits.size(), u'0') + digits.left(digits.size() - 1);
    const std::optional<int> check = ean13CheckDigit(body);
    return check && *check == digits.back().digitValue();
}

bool printableAscii(const QString &text)
{
    // Only codes 32 to 126; empty text and any non-ASCII character, Han included, fail.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() < 127; });
}

// Lets a unique_ptr free the zint symbol on every return path of paintBarcode.
struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

std::optional<Symbology> symbologyFor(const QString &data, Symbology wanted)
{
    const bool ean13 = data.size() == 13 && allDigits(data) && checkDigitHolds(data);
    const bool ean8 = data.size() == 8 && allDigits(data) && checkDigitHolds(data);
    // A specific request gives that symbology or nothing, with no fallback: "12345" asked as Ean13
    // gives nothing, but under Auto gives Code 128.
    switch (wanted) {
    case Symbology::Ean13:
        return ean13 ? std::optional(Symbology::Ean13) : std::nullopt;
    case Symbology::Ean8:
        return ean8 ? std::optional(Symbology::Ean8) : std::nullopt;
    case Symbology::Code128:
        return printableAscii(data) ? std::optional(Symbology::Code128) : std::nullopt;
    case Symbology::Auto:
        break;
    }
    // Auto prefers EAN-13, then EAN-8, so a 13-digit string with a wrong check digit is drawn as
    // Code 128.
    if (ean13)
        return Symbology::Ean13;
    if (ean8)
        return Symbology::Ean8;
    return printableAscii(data) ? std::optional(Symbology::Code128) : std::nullopt;
}

bool paintBarcode(QPainter &painter, const QRectF &rect, Symbology wanted, const QString &data)
{
    const std::optional<Symbology> symbology = symbologyFor(data, wanted);
    if (!symbology || rect.isEmpty())
        return false;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return false;
    // EAN data carries its check digit; zint verifies it rather than adding another.
    symbol->symbology = *symbology == Symbology::Code128 ? BARCODE_CODE128 : BARCODE_EANX_CHK;
    // Asks zint to add the human-readable text to the vector, drawn by the second loop below.
    symbol->show_hrt = 1;
    // symbologyFor has already limited the data to ASCII, so the Latin-1 bytes hold it unchanged.
    const QByteArray bytes = data.toLatin1();
    // Results below ZINT_ERROR are warnings and are accepted.
    if (ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0)
        >= ZINT_ERROR)
        return false;
    const zint_vector *vector = symbol->vector;
    if (!vector || vector->width <= 0 || vector->height <= 0)
        return false;
    // One scale both ways keeps the bars' proportions, which is what a reader measures.
    const double scale = std::min(rect.width() / vector->width, rect.height() / vector->height);
    // The leftover space is split evenly: a 100×40 rect and a 50×40 vector give scale 1 and a 25
    // offset on each side.
    const QPointF origin(rect.left() + (rect.width() - vector->width * scale) / 2, rect.top() + (rect.height() - vector->height * scale) / 2);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    constexpr int White = 8; // zint's colour code of a background rectangle
    // Background rectangles are skipped, so whatever is under the barcode shows through.
    for (const zint_vector_rect *bar = vector->rectangles; bar; bar = bar->next) {
        if (bar->colour == White)
            continue;
        painter.drawRect(QRectF(origin.x() + bar->x * scale, origin.y() + bar->y * scale, bar->width * scale, bar->height * scale));
    }
    painter.setPen(Qt::black);
    for (const zint_vector_string *text = vector->strings; text; text = text->next) {
        QFont font = painter.font();
        font.setBold(false);
        // Scaled from zint's font size, at least one pixel.
        font.setPixelSize(std::max(1, qRound(text->fsize * scale)));
        painter.setFont(font);
        const QString line = QString::fromUtf8(reinterpret_cast<const char *>(text->text), text->length);
        // zint gives each text's baseline centre (or its left or right end by halign).
        const double width = text->width * scale;
        const double x = origin.x() + text->x * scale;
        const double left = text->halign == 1 ? x : text->halign == 2 ? x - width : x - width / 2;
        // The text box starts one font size above zint's baseline and is 1.2 font sizes high.
        painter.drawText(QRectF(left, origin.y() + text->y * scale - text->fsize * scale, width, text->fsize * scale * 1.2),
                         Qt::AlignHCenter | Qt::AlignTop, line);
    }
    // Restores the pen, brush and font changed above.
    painter.restore();
    return true;
}

} // namespace pk::report
