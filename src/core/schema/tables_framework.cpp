/*
 * Declares the two tables shared by every form: stored report templates, looked up by form name,
 * and grid column settings. The grid settings are keyed by the pair of table name and field name.
 * The grid table's columns are added in call order, partly through a loop.
 */
#include "schema.h"

namespace pk::schema {

// Report templates and grid column layouts, shared by every form.
void declareFrameworkTables(Schema &schema)
{
    schema.define(QStringLiteral("B_Report"))
        .identity()
        .text(QStringLiteral("fm_Name"), 60).required()
        .text(QStringLiteral("ReportName"), 50)
        .bit(QStringLiteral("isDefalut"))
        .blob(QStringLiteral("ReportData"))
        .index({QStringLiteral("fm_Name")});

    auto grid = schema.define(QStringLiteral("Dit_Grid"));
    grid.identity()
        .text(QStringLiteral("TableName"), 60).required()
        .text(QStringLiteral("FileName"), 60).required()
        .text(QStringLiteral("FileTitle"), 50)
        .text(QStringLiteral("UserTitle"), 50)
        .integer(QStringLiteral("GridWidth1"))
        .integer(QStringLiteral("ShowOrder"))
        .integer(QStringLiteral("GridOrder"))
        .bit(QStringLiteral("isShow1"))
        .bit(QStringLiteral("isShow2"))
        .bit(QStringLiteral("MoneyBit"))
        .bit(QStringLiteral("isMoney"))
        .bit(QStringLiteral("isGridMoney"))
        .bit(QStringLiteral("isFooter"))
        .bit(QStringLiteral("isSum"))
        .bit(QStringLiteral("isCount"))
        .bit(QStringLiteral("ForeignShow"))
        .text(QStringLiteral("prefix"), 20)
        .text(QStringLiteral("ForeignTableName"), 60)
        .integer(QStringLiteral("DataType"));
    // Ten flag columns, QueryList1 to QueryList10, are added here. They come after DataType and
    // before ShowOrder1, because columns follow the order of the calls.
    for (int i = 1; i <= 10; ++i)
        grid.bit(QStringLiteral("QueryList%1").arg(i));
    grid.integer(QStringLiteral("ShowOrder1"))
        .uniqueTogether({QStringLiteral("TableName"), QStringLiteral("FileName")});
}

} // namespace pk::schema
