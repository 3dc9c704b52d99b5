#include "schema.h"

#include "../database.h"

namespace pk::schema {

namespace {

// The global points parameters are one row: points by amount spent, one point per unit of
// money, special-price and promotion goods earning like any other, two decimals per line.
void seedPointsParameters(Database &db)
{
    db.execute(QStringLiteral("INSERT INTO P_BuyTotalDiscountRule (RecordType, Total, TJNo, CXNo, RecordDot, Is_VIP) VALUES (0, 1, 0, 0, 0, 0)"));
}

// A member's counters in P_VIP follow the manual changes (P_VIPAddrecord) and the gifts taken
// (P_VIPGoodsList) by the difference each written row makes, so that points the tills add
// to the counters themselves stay counted: Record sums what was added, UseRecord what was
// taken off or exchanged, noUseRecord what is left.
struct CounterTrigger
{
    const char *table;
    const char *member;      // the column naming the member's card
    const char *added;       // points added to Record and noUseRecord, or nullptr
    const char *used;        // points added to UseRecord and taken from noUseRecord
};

const CounterTrigger counterTriggers[] = {
    {"P_VIPAddrecord", "P_VIP", "AddRecord", "RedureRecord"},
    {"P_VIPGoodsList", "VIP", nullptr, "RecordSum"},
};

// The UPDATE of P_VIP that counts one row (`row` is NEW or OLD) in, or out again.
QString sqliteCounterUpdate(const CounterTrigger &t, const QString &row, bool adding)
{
    const QString op = adding ? QStringLiteral("pk_add") : QStringLiteral("pk_subtract");
    const QString inverse = adding ? QStringLiteral("pk_subtract") : QStringLiteral("pk_add");
    const QString used = QStringLiteral("COALESCE(%1.%2, 0)").arg(row, QLatin1String(t.used));
    QString sql = QStringLiteral("UPDATE P_VIP SET UseRecord = %1(COALESCE(UseRecord, 0), %2)").arg(op, used);
    QString left = QStringLiteral("%1(COALESCE(noUseRecord, 0), %2)").arg(inverse, used);
    if (t.added) {
        const QString added = QStringLiteral("COALESCE(%1.%2, 0)").arg(row, QLatin1String(t.added));
        sql += QStringLiteral(", Record = %1(COALESCE(Record, 0), %2)").arg(op, added);
        left = QStringLiteral("%1(%2, %3)").arg(op, left, added);
    }
    return sql + QStringLiteral(", noUseRecord = %1 WHERE VIP = %2.%3;").arg(left, row, QLatin1String(t.member));
}

void installSqliteCounters(Database &db)
{
    for (const CounterTrigger &t : counterTriggers) {
        const QString table = QLatin1String(t.table);
        const QString prefix = QStringLiteral("tr_") + table.toLower() + QStringLiteral("_points_");
        QString watched = QLatin1String(t.member) + QStringLiteral(", ") + QLatin1String(t.used);
        if (t.added)
            watched += QStringLiteral(", ") + QLatin1String(t.added);
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 FOR EACH ROW BEGIN %3 END")
                    .arg(prefix + QStringLiteral("insert"), table, sqliteCounterUpdate(t, QStringLiteral("NEW"), true)));
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN %3 END")
                    .arg(prefix + QStringLiteral("delete"), table, sqliteCounterUpdate(t, QStringLiteral("OLD"), false)));
        // Only a change of the member or of the points moves the counters (not the row version).
        db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW BEGIN %4 %5 END")
                    .arg(prefix + QStringLiteral("update"), watched, table, sqliteCounterUpdate(t, QStringLiteral("OLD"), false),
                         sqliteCounterUpdate(t, QStringLiteral("NEW"), true)));
    }
}

void installPostgresCounters(Database &db)
{
    for (const CounterTrigger &t : counterTriggers) {
        const QString table = QLatin1String(t.table);
        const QString function = QStringLiteral("pk_points_of_") + table.toLower();
        auto pointsOf = [](const QString &row, const char *column) {
            return column ? QStringLiteral("COALESCE(%1.%2, 0)").arg(row, QLatin1String(column)) : QStringLiteral("0");
        };
        auto applied = [&](const QString &row, const QString &sign) {
            return QStringLiteral("UPDATE p_vip SET Record = COALESCE(Record, 0) + %2 * %3, UseRecord = COALESCE(UseRecord, 0) + %2 * %4, "
                                  "noUseRecord = COALESCE(noUseRecord, 0) + %2 * (%3 - %4) WHERE VIP = %1.%5;")
                .arg(row, sign, pointsOf(row, t.added), pointsOf(row, t.used), QLatin1String(t.member));
        };
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF TG_OP IN ('UPDATE', 'DELETE') THEN %2 END IF; "
                               "IF TG_OP IN ('INSERT', 'UPDATE') THEN %3 END IF; "
                               "RETURN NULL; END $$")
                    .arg(function, applied(QStringLiteral("OLD"), QStringLiteral("-1")), applied(QStringLiteral("NEW"), QStringLiteral("1"))));
        QString watched = QLatin1String(t.member) + QStringLiteral(", ") + QLatin1String(t.used);
        if (t.added)
            watched += QStringLiteral(", ") + QLatin1String(t.added);
        db.exec(QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER INSERT OR DELETE OR UPDATE OF %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %4()")
                    .arg(QStringLiteral("tr_") + table.toLower() + QStringLiteral("_points"), watched, table, function));
    }
}

void installPointCounters(Database &db)
{
    if (db.engine() == Engine::SQLite)
        installSqliteCounters(db);
    else
        installPostgresCounters(db);
}

} // namespace

// Tables of the points scheme: the rules the tills apply, the gifts points buy, and the
// points a member was given or used outside the tills.
void declarePointsTables(Schema &schema)
{
    // RecordType: 0 by amount spent, 1 by goods category, 2 both; RecordDot: 0 two decimals
    // per goods line, 1 rounded to whole points.
    schema.define(QStringLiteral("P_BuyTotalDiscountRule"), 2)
        .identity()
        .integer(QStringLiteral("RecordType")).defaultsTo(0)
        .money(QStringLiteral("Total"))
        .bit(QStringLiteral("TJNo"))
        .bit(QStringLiteral("CXNo"))
        .integer(QStringLiteral("RecordDot")).defaultsTo(0)
        .bit(QStringLiteral("Is_VIP"));
    schema.addStep(2, seedPointsParameters);

    // A member whose total points reach Record is given the discount disCount.
    schema.define(QStringLiteral("P_RecordDiscount"), 2)
        .identity()
        .decimal(QStringLiteral("Record")).required()
        .decimal(QStringLiteral("disCount")).required();

    // Record points for every Total spent on goods of the category. A category that goes
    // takes its rule along.
    schema.define(QStringLiteral("P_GoodsType"), 2)
        .identity()
        .text(QStringLiteral("TypeID"), 20).required().unique()
            .references(QStringLiteral("B_GoodsType"), QStringLiteral("TypeID"), RefAction::Cascade)
        .text(QStringLiteral("Name"), 30)
        .money(QStringLiteral("Total"))
        .decimal(QStringLiteral("Record"));

    // Record points per unit of the goods item.
    schema.define(QStringLiteral("P_Goods"), 2)
        .identity()
        .text(QStringLiteral("G_ID"), 20).required().unique()
            .references(QStringLiteral("B_Goods"), QStringLiteral("G_ID"), RefAction::Cascade)
        .text(QStringLiteral("G_Name"), 50)
        .text(QStringLiteral("G_Unit"), 10)
        .money(QStringLiteral("Record"));

    // Rebates: members of the category with RecordClass points get cFL of what they spend back.
    schema.define(QStringLiteral("P_VIPRecordFL"), 2)
        .identity()
        .text(QStringLiteral("VTID"), 20).references(QStringLiteral("P_VIPType"), QStringLiteral("VTID"))
        .text(QStringLiteral("VTName"), 50)
        .integer(QStringLiteral("RecordClass"))
        .decimal(QStringLiteral("cFL"))
        .text(QStringLiteral("Remark"), 50);

    // Points multipliers of a member category between two dates, within a time of day
    // (BgeinTime, EndTime on the day 1899-12-30) and on the ticked weekdays (week1 Monday).
    auto multipliers = schema.define(QStringLiteral("P_VIPRecordDouble"), 2);
    multipliers.identity()
        .text(QStringLiteral("VTID"), 20).references(QStringLiteral("P_VIPType"), QStringLiteral("VTID"))
        .text(QStringLiteral("VTName"), 50)
        .decimal(QStringLiteral("iDouble"))
        .dateTime(QStringLiteral("BeginDate"))
        .dateTime(QStringLiteral("EndDate"))
        .dateTime(QStringLiteral("BgeinTime"))
        .dateTime(QStringLiteral("EndTime"));
    for (int day = 1; day <= 7; ++day)
        multipliers.bit(QStringLiteral("week%1").arg(day)).defaultsTo(1);
    multipliers.bit(QStringLiteral("isStop"));

    // The gifts points buy: Amount of the goods item for Record points, until UDate.
    schema.define(QStringLiteral("P_VIPRecordGoods"), 2)
        .identity()
        .decimal(QStringLiteral("Record"))
        .dateTime(QStringLiteral("UDate"))
        .text(QStringLiteral("G_ID"), 20).required()
            .references(QStringLiteral("B_Goods"), QStringLiteral("G_ID"))
        .text(QStringLiteral("G_Name"), 50)
        .text(QStringLiteral("G_Unit"), 10)
        .decimal(QStringLiteral("Amount"));

    // Points given (AddRecord) or taken off (RedureRecord) by hand. P_VIP is the card number;
    // like the stored-value ledger it names no P_VIP row, as branches keep the rows of cards
    // they may not hold. F_ID is the branch that wrote it, useTime when.
    schema.define(QStringLiteral("P_VIPAddrecord"), 2)
        .identity()
        .text(QStringLiteral("P_VIP"), 30).required()
        .text(QStringLiteral("F_ID"), 10)
        .decimal(QStringLiteral("AddRecord")).defaultsTo(0)
        .decimal(QStringLiteral("RedureRecord")).defaultsTo(0)
        .text(QStringLiteral("Remark"), 100)
        .text(QStringLiteral("operator"), 20)
        .dateTime(QStringLiteral("useTime"))
        .index({QStringLiteral("P_VIP")});

    // Gifts a member took for points: RecordSum = Amount × Record.
    schema.define(QStringLiteral("P_VIPGoodsList"), 2)
        .identity()
        .text(QStringLiteral("VIP"), 30).required()
        .decimal(QStringLiteral("Record"))
        .text(QStringLiteral("G_ID"), 20)
        .text(QStringLiteral("G_Name"), 50)
        .text(QStringLiteral("G_Unit"), 10)
        .decimal(QStringLiteral("Amount"))
        .decimal(QStringLiteral("RecordSum"))
        .text(QStringLiteral("F_ID"), 10)
        .index({QStringLiteral("VIP")});
    schema.addStep(2, installPointCounters);
}

} // namespace pk::schema
