#include "schema.h"

namespace pk::schema {

// Tables of the host program: users and their rights, the operation log, handed-out
// codes, settings and number counters.
void declareHostTables(Schema &schema)
{
    schema.define(QStringLiteral("Dit_SchemaVersion"))
        .integer(QStringLiteral("Version")).required();

    schema.define(QStringLiteral("Dit_User"))
        .identity()
        .code(QStringLiteral("UserName"), 30)
        .text(QStringLiteral("PassHash"), 200)
        .bit(QStringLiteral("IsAdmin"))
        .bit(QStringLiteral("IsStop"))
        .integer(QStringLiteral("FailCount"))
        .dateTime(QStringLiteral("LockUntil"))
        .text(QStringLiteral("Remark"), 100);

    // Failed logins per name tried, whether or not a user of that name exists, so that a
    // lockout tells nothing about which names are real. Version 2: before it, the count
    // was kept in Dit_User (FailCount, LockUntil, no longer used).
    schema.define(QStringLiteral("Dit_LoginFailure"), 2)
        .identity()
        .code(QStringLiteral("UserName"), 30)
        .integer(QStringLiteral("FailCount")).required()
        .dateTime(QStringLiteral("LockUntil"));

    schema.define(QStringLiteral("Dit_UserRight"))
        .identity()
        .integer(QStringLiteral("User_ID")).required()
        .references(QStringLiteral("Dit_User"), QStringLiteral("Aut_ID"), RefAction::Cascade)
        .text(QStringLiteral("FormClass"), 60).required()
        .integer(QStringLiteral("Rights"))
        .uniqueTogether({QStringLiteral("User_ID"), QStringLiteral("FormClass")});

    schema.define(QStringLiteral("Dit_Log"))
        .identity()
        .dateTime(QStringLiteral("LogTime")).required()
        .text(QStringLiteral("UserName"), 30)
        .text(QStringLiteral("FormClass"), 60)
        .integer(QStringLiteral("Action"))
        .index({QStringLiteral("LogTime")});

    // Codes that getAutoID has marked as used, so that they are never proposed again.
    schema.define(QStringLiteral("Dit_AutoID"))
        .identity()
        .text(QStringLiteral("TableName"), 60).required()
        .text(QStringLiteral("ColumnName"), 60).required()
        .text(QStringLiteral("Code"), 40).required()
        .uniqueTogether({QStringLiteral("TableName"), QStringLiteral("ColumnName"), QStringLiteral("Code")});

    schema.define(QStringLiteral("Dit_Option"))
        .identity()
        .code(QStringLiteral("OptionName"), 50)
        .memo(QStringLiteral("OptionValue"));

    // Number counters ("AutoCodeBar" for in-store barcodes, "D_SXM" for scale codes).
    schema.define(QStringLiteral("Dit_BillID"))
        .identity()
        .code(QStringLiteral("TableName"), 60)
        .integer(QStringLiteral("lastID"))
        .text(QStringLiteral("Prex"), 10)
        .integer(QStringLiteral("iLen"));

    schema.define(QStringLiteral("B_UserModelRight"))
        .identity()
        .integer(QStringLiteral("User_ID")).required()
        .text(QStringLiteral("M_TVID"), 10).required()
        .bit(QStringLiteral("R_Brower"))
        .uniqueTogether({QStringLiteral("User_ID"), QStringLiteral("M_TVID")});
}

} // namespace pk::schema
