#pragma once

#include "scalesettings.h"

#include "../dataset.h"
#include "../money.h"

#include <QList>
#include <QString>

#include <optional>

namespace pk {

// What a label-printing scale prints on a weighed item: the goods code it was loaded
// with and the amount to pay or the weight, both with two decimals.
struct ScaleLabel
{
    enum class Carries { Amount, Quantity };

    QString goodsCode;
    Carries carries = Carries::Amount;
    Money value;

    // The scales were loaded with the beginning of each fresh goods item's barcode, so the
    // label's goods are the fresh goods whose barcode begins with its code.
    bool isLabelOf(int freshnessClass, QStringView barcode) const;
    // The same rule as the terms of a client-side filter over goods rows (G_BarCode, GG_ID).
    QList<FilterTerm> goodsTerms() const;
};

// Reads weighing barcodes by the scale settings: the code and value positions, the code
// prefix, and whether the value is an amount or a weight.
class ScaleLabelReader
{
public:
    explicit ScaleLabelReader(const ScaleSettings &settings);

    // The label `text` stands for; nothing for any other text: not digits only, too short
    // for the positions, a code without the prefix, or a 13-digit label (EAN-13) whose
    // check digit does not match. Settings whose positions make no sense read no label.
    std::optional<ScaleLabel> read(QStringView text) const;

private:
    ScaleSettings m_settings;
};

} // namespace pk
