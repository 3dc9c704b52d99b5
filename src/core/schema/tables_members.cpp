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

    // One row per member card. VIP, the card number, is the member's identity in every other
    // table; CCIP is the serial of the physical card linked to it (empty when none), looked
    // up whenever a card is presented. The points and spending columns belong to the tills.
    // A new member earns points and has no discount (1).
    schema.define(QStringLiteral("P_VIP"), 2)
        .identity()
        .code(QStringLiteral("VIP"), 30)
        .text(QStringLiteral("VType"), 10)
        .text(QStringLiteral("VTID"), 20).references(QStringLiteral("P_VIPType"), QStringLiteral("VTID"))
        .text(QStringLiteral("V_Name"), 30)
        .text(QStringLiteral("V_Sex"), 2)
        .text(QStringLiteral("CardNo"), 30)
        .text(QStringLiteral("UseState"), 10)
        .bit(QStringLiteral("isRecord")).defaultsTo(1)
        .decimal(QStringLiteral("DisCountNum")).defaultsTo(1)
        .bit(QStringLiteral("is_VIPPrice"))
        .bit(QStringLiteral("is_VIPDiscount"))
        .text(QStringLiteral("V_Addr"), 100)
        .text(QStringLiteral("V_Mobil"), 20)
        .text(QStringLiteral("V_tel"), 30)
        .text(QStringLiteral("BillNo"), 30)
        .dateTime(QStringLiteral("BeginDate"))
        .dateTime(QStringLiteral("EndDate"))
        .dateTime(QStringLiteral("LastTime"))
        .money(QStringLiteral("TotalMoney"))
        .decimal(QStringLiteral("Record"))
        .decimal(QStringLiteral("UseRecord"))
        .decimal(QStringLiteral("noUseRecord"))
        .dateTime(QStringLiteral("BirthDay"))
        .dateTime(QStringLiteral("NLBirthDay"))
        .text(QStringLiteral("JSVIP"), 30)
        .integer(QStringLiteral("Times"))
        .integer(QStringLiteral("UseTime"))
        .money(QStringLiteral("YMoney"))
        .text(QStringLiteral("CCIP"), 50)
        .text(QStringLiteral("COD"), 30)
        .text(QStringLiteral("ZCFD"), 10)
        .text(QStringLiteral("CardPWD"), 255)
        .bit(QStringLiteral("is_Stop"))
        .bit(QStringLiteral("is_Check1"))
        .bit(QStringLiteral("is_Check2"))
        .text(QStringLiteral("Remark"), 100)
        .index({QStringLiteral("CCIP")});

    // The category upgrades of a member, written by the tills.
    schema.define(QStringLiteral("P_VIPupgrad"), 2)
        .identity()
        .text(QStringLiteral("VIP"), 30).required()
        .dateTime(QStringLiteral("UpGradDate"))
        .decimal(QStringLiteral("OldRecord"))
        .text(QStringLiteral("TType"), 20)
        .decimal(QStringLiteral("OlddisCount"))
        .text(QStringLiteral("NewTType"), 20)
        .decimal(QStringLiteral("NewdisCount"))
        .text(QStringLiteral("Remark"), 100)
        .index({QStringLiteral("VIP")});

    // The stored-value ledger: one row per movement of a balance (recharges and bonuses from
    // the back office, payments from the tills, opening rows of generated cards). YMoney is
    // the balance after the movement. No reference to P_VIP: a branch keeps the ledger of
    // cards it may not hold, and the card centre the ledger of every branch.
    schema.define(QStringLiteral("P_VIPMoney"), 2)
        .identity()
        .text(QStringLiteral("VIP"), 30).required()
        .text(QStringLiteral("CCIP"), 50)
        .text(QStringLiteral("F_ID"), 10)
        .text(QStringLiteral("F_Name"), 30)
        .text(QStringLiteral("M_ID"), 40)
        .text(QStringLiteral("CZTT"), 30)
        .money(QStringLiteral("CMoney"))
        .money(QStringLiteral("YMoney"))
        .dateTime(QStringLiteral("MDate"))
        .text(QStringLiteral("XFID"), 40)
        .text(QStringLiteral("Operator"), 20)
        .text(QStringLiteral("Remark"), 100)
        .index({QStringLiteral("VIP")});
}

} // namespace pk::schema
