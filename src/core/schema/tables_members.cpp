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

// The balance of a member (P_VIP.YMoney) is the balance after its newest ledger row, whoever
// writes the ledger: the recharges here, the tills, the card centre's branches. The database
// keeps it so. An inserted row that is the member's newest sets it; changing or removing rows
// takes it from the newest row left (none left: no balance).
//
// On PostgreSQL the function runs with its owner's rights, since the branches' account at the
// card centre may insert ledger rows but not change a balance itself; its tables are named
// with their schema and its search path holds nothing anyone could put a table into.
void installBalanceTrigger(Database &db)
{
    if (db.engine() == Engine::SQLite) {
        const QString newest = QStringLiteral("(SELECT YMoney FROM P_VIPMoney WHERE VIP = P_VIP.VIP ORDER BY Aut_ID DESC LIMIT 1)");
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_p_vipmoney_balance_insert AFTER INSERT ON P_VIPMoney FOR EACH ROW "
                               "WHEN NOT EXISTS (SELECT 1 FROM P_VIPMoney WHERE VIP = NEW.VIP AND Aut_ID > NEW.Aut_ID) "
                               "BEGIN UPDATE P_VIP SET YMoney = NEW.YMoney WHERE VIP = NEW.VIP; END"));
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_p_vipmoney_balance_update AFTER UPDATE OF VIP, YMoney, Aut_ID ON P_VIPMoney "
                               "FOR EACH ROW BEGIN UPDATE P_VIP SET YMoney = %1 WHERE VIP IN (OLD.VIP, NEW.VIP); END")
                    .arg(newest));
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr_p_vipmoney_balance_delete AFTER DELETE ON P_VIPMoney "
                               "FOR EACH ROW BEGIN UPDATE P_VIP SET YMoney = %1 WHERE VIP = OLD.VIP; END")
                    .arg(newest));
        return;
    }
    const QString schemaName = db.scalar(QStringLiteral("SELECT current_schema()")).toString();
    const QString members = db.quote(schemaName) + QStringLiteral(".p_vip");
    const QString ledger = db.quote(schemaName) + QStringLiteral(".p_vipmoney");
    db.exec(QStringLiteral(
                "CREATE OR REPLACE FUNCTION pk_vip_balance_follows_ledger() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
                "SET search_path = pg_catalog, pg_temp AS $$ BEGIN "
                "IF TG_OP = 'INSERT' THEN "
                "  IF NOT EXISTS (SELECT 1 FROM %2 WHERE vip = NEW.vip AND aut_id > NEW.aut_id) THEN "
                "    UPDATE %1 SET ymoney = NEW.ymoney WHERE vip = NEW.vip; "
                "  END IF; "
                "  RETURN NULL; "
                "END IF; "
                "UPDATE %1 m SET ymoney = (SELECT l.ymoney FROM %2 l WHERE l.vip = m.vip ORDER BY l.aut_id DESC LIMIT 1) "
                "  WHERE m.vip = OLD.vip OR (TG_OP = 'UPDATE' AND m.vip = NEW.vip); "
                "RETURN NULL; END $$")
                .arg(members, ledger));
    db.exec(QStringLiteral("REVOKE ALL ON FUNCTION pk_vip_balance_follows_ledger() FROM PUBLIC"));
    db.exec(QStringLiteral("CREATE OR REPLACE TRIGGER tr_p_vipmoney_balance_insert AFTER INSERT ON P_VIPMoney FOR EACH ROW "
                           "EXECUTE FUNCTION pk_vip_balance_follows_ledger()"));
    db.exec(QStringLiteral("CREATE OR REPLACE TRIGGER tr_p_vipmoney_balance_change AFTER UPDATE OF vip, ymoney, aut_id OR DELETE ON P_VIPMoney "
                           "FOR EACH ROW EXECUTE FUNCTION pk_vip_balance_follows_ledger()"));
}

// Members' birthdays are reminded a week ahead, and the exception warnings list what has
// expired; both show when the system starts.
void seedBirthdaySettings(Database &db)
{
    db.execute(QStringLiteral("INSERT INTO P_VIPBirthDaySet (TXDate, isBirthDay, isAlter, BZDate) VALUES (7, 0, 0, 0)"));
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
    schema.addStep(2, installBalanceTrigger);

    // The recharge bonus rules: a recharge of at least CMoney earns SMoney, written to the
    // ledger under the title CLName. The newest rule that an amount reaches applies.
    schema.define(QStringLiteral("P_VIPMoneyCL"), 2)
        .identity()
        .text(QStringLiteral("CLName"), 30)
        .money(QStringLiteral("CMoney"))
        .money(QStringLiteral("SMoney"))
        .text(QStringLiteral("Remark"), 100);

    // The reminders of the system's start, one row: the birthday reminder (how many days
    // ahead, and whether the host leaves it out at the start: isBirthDay) and the exception
    // warnings (left out at the start: isAlter; days of warning ahead of expiry: BZDate).
    schema.define(QStringLiteral("P_VIPBirthDaySet"), 2)
        .identity()
        .integer(QStringLiteral("TXDate"))
        .bit(QStringLiteral("isBirthDay"))
        .bit(QStringLiteral("isAlter"))
        .integer(QStringLiteral("BZDate"));
    schema.addStep(2, seedBirthdaySettings);
}

} // namespace pk::schema
