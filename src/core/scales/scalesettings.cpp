/*
 * Keeps the scale settings in table B_DZCSet: the fixed choices, the defaults a shop starts with,
 * reading the row in use, and seeding an empty table. ensureRow only inserts when the table is
 * empty, so it never overwrites what a user has saved. read and RowInUse both pick the row with
 * the lowest Aut_ID, so they agree on which row counts even when a table holds duplicates.
 */
#include "scalesettings.h"

#include "../database.h"

#include <QSqlQuery>

namespace pk {

// defaults takes the first entry, so reordering this list changes the scale type a new shop starts
// with.
const QStringList ScaleSettings::ScaleTypes{QStringLiteral("顶尖"), QStringLiteral("寺冈SM-80"), QStringLiteral("托利多"),
                                            QStringLiteral("太航"), QStringLiteral("大华"), QStringLiteral("自定义")};
const QString ScaleSettings::UserDefinedType = QStringLiteral("自定义");
const QString ScaleSettings::AmountBarcode = QStringLiteral("金额称重码");
const QString ScaleSettings::QuantityBarcode = QStringLiteral("数量称重码");
// Several rows may exist (two PCs that each found the table empty): the oldest one counts.
const QString ScaleSettings::RowInUse = QStringLiteral("SELECT * FROM B_DZCSet ORDER BY Aut_ID LIMIT 1");

ScaleSettings ScaleSettings::defaults()
{
    // The values follow the field order of the struct: type, kind, prefix "2", codeLength 7, code
    // positions 1-7, value positions 8-12.
    return {ScaleTypes.first(), AmountBarcode, QStringLiteral("2"), 7, 1, 7, 8, 12};
}

std::optional<ScaleSettings> ScaleSettings::read(const Database &db)
{
    // The columns are listed in the struct's field order, so the indexes 0 to 7 below map directly
    // onto the aggregate.
    QSqlQuery row = db.exec(QStringLiteral("SELECT DZC, DZCCode, Prex, iLen, GBegin, GEnd, JSBegin, JSEnd FROM B_DZCSet ORDER BY Aut_ID LIMIT 1"));
    if (!row.next())
        return std::nullopt;
    return ScaleSettings{row.value(0).toString(), row.value(1).toString(), row.value(2).toString(), row.value(3).toInt(),
                         row.value(4).toInt(),    row.value(5).toInt(),    row.value(6).toInt(),    row.value(7).toInt()};
}

void ScaleSettings::ensureRow(Database &db)
{
    // If any row exists, whatever its values, nothing is inserted, so settings a user has changed
    // are kept.
    if (db.exists(QStringLiteral("SELECT Aut_ID FROM B_DZCSet")))
        return;
    const ScaleSettings d = defaults();
    // The bound values follow the order of the column list; changing one list without the other
    // swaps columns.
    db.execute(QStringLiteral("INSERT INTO B_DZCSet (DZC, DZCCode, Prex, iLen, GBegin, GEnd, JSBegin, JSEnd) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {d.scaleType, d.barcodeKind, d.prefix, d.codeLength, d.codeBegin, d.codeEnd, d.valueBegin, d.valueEnd});
}

} // namespace pk
