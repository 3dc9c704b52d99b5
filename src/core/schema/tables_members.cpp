#include "schema.h"

#include "../database.h"

namespace pk::schema {

namespace {

// The card settings start as a shop on its own: magnetic cards, every store sharing them,
// the card centre's PostgreSQL port.
void seedCardSettings(Database &db)
{
    db.execute(QStringLiteral("INSERT INTO P_VIPSet (RecordMoney, UseState, isFDSelf, CarType, isCZCard, isFindCard, isNotNet, isUMIMa, "
                              "DPort, CarPort, CarT, VIPVardenCard, isPrint) VALUES (0, ?, 0, ?, 0, 0, 0, 0, ?, 0, 0, 0, 0)"),
               {QStringLiteral("各店通用"), QStringLiteral("磁卡"), 5432});
}

} // namespace

// Tables of the member scheme.
void declareMemberTables(Schema &schema)
{
    // The settings of stored-value and member cards, one row shared by every PC and read by
    // the tills. The two passwords (the card-centre account's and the IC cards') are kept
    // only in the stored form of the password library.
    schema.define(QStringLiteral("P_VIPSet"), 2)
        .identity()
        .bit(QStringLiteral("RecordMoney"))
        .decimal(QStringLiteral("RecodeSum"))
        .text(QStringLiteral("UseState"), 10)
        .bit(QStringLiteral("isFDSelf"))
        .text(QStringLiteral("CarType"), 10)
        .bit(QStringLiteral("isCZCard"))
        .bit(QStringLiteral("isFindCard"))
        .bit(QStringLiteral("isNotNet"))
        .bit(QStringLiteral("isUMIMa"))
        .text(QStringLiteral("DServer"), 50)
        .text(QStringLiteral("DUser"), 30)
        .text(QStringLiteral("DPwd"), 255)
        .integer(QStringLiteral("DPort"))
        .text(QStringLiteral("CardPWD"), 255)
        .integer(QStringLiteral("CarPort"))
        .integer(QStringLiteral("CarT"))
        .bit(QStringLiteral("VIPVardenCard"))
        .bit(QStringLiteral("isPrint"));
    schema.addStep(2, seedCardSettings);
}

} // namespace pk::schema
