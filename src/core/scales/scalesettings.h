#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pk {

class Database;

// Goods of this freshness class (B_Greenness.GG_ID, "生鲜货品") are sold by weight over
// label-printing scales.
constexpr int FreshGoodsClass = 1;

// The scale settings the whole application shares, kept in the one row of B_DZCSet that
// is used (the first): which scale the PLU files are for, and how a weighing barcode is
// laid out. Positions count from 1 and include both ends.
struct ScaleSettings
{
    QString scaleType;   // DZC: one of ScaleTypes
    QString barcodeKind; // DZCCode: AmountBarcode or QuantityBarcode
    QString prefix;      // Prex: the first characters of every scale code
    int codeLength = 0;  // iLen: the characters of a barcode that form the PLU code
    int codeBegin = 0;   // GBegin, GEnd: where the goods code stands in a weighing barcode
    int codeEnd = 0;
    int valueBegin = 0;  // JSBegin, JSEnd: where the amount or the weight stands
    int valueEnd = 0;

    static const QStringList ScaleTypes;  // "顶尖", "寺冈SM-80", "托利多", "太航", "大华", "自定义"
    static const QString UserDefinedType; // "自定义": PLU files in the layout of the format database
    static const QString AmountBarcode;   // "金额称重码"
    static const QString QuantityBarcode; // "数量称重码"

    // What a shop starts with: positions 1-7 the goods code ("2" and a running number),
    // 8-12 the amount with two decimals.
    static ScaleSettings defaults();

    // The row in use; nothing when B_DZCSet is empty. Throws DbError.
    static std::optional<ScaleSettings> read(const Database &db);
    // Gives an empty B_DZCSet its first row, the defaults. Throws DbError.
    static void ensureRow(Database &db);
    // The statement that reads the row in use (every column).
    static const QString RowInUse;
};

} // namespace pk
