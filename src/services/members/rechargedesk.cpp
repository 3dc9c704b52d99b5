/*
 * Reads stored-value cards and members for recharge and batch work, and keeps the bonus rules in
 * P_VIPMoneyCL. StoredValueCards looks a card up by serial or by number, at the card centre when
 * one is set and otherwise in the store's database. It maps the first matching row to a
 * StoredValueCard. The free functions read branch names and filtered member lists from a given
 * database. BonusRuleBook writes cached rule changes and deletes a row in its own transaction, so
 * that a refused delete can be undone on its own.
 */
#include "rechargedesk.h"

#include "cardcentre.h"
#include "memberbook.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/transaction.h"

#include <QSqlQuery>

namespace pk {

namespace {

Money moneyOf(const QVariant &value)
{
    // A null or unreadable amount counts as zero.
    return Money::fromVariant(value).value_or(Money());
}

QDate dateOf(const QVariant &value)
{
    const QDateTime moment = value.toDateTime();
    // A date-time is tried first, then a plain date, so a column returned either way gives its
    // date. Anything else gives an invalid QDate.
    return moment.isValid() ? moment.date() : value.toDate();
}

StoredValueCard cardOf(const Dataset &row)
{
    // This brace-initialises StoredValueCard, so these values must follow the order of its
    // members.
    return {row.value(u"VIP").toString(),
            row.value(u"CCIP").toString(),
            row.value(u"V_Name").toString(),
            row.value(u"UseState").toString(),
            row.value(u"CardNo").toString(),
            dateOf(row.value(u"BirthDay")),
            row.value(u"V_tel").toString(),
            row.value(u"V_Mobil").toString(),
            dateOf(row.value(u"BeginDate")),
            dateOf(row.value(u"EndDate")),
            moneyOf(row.value(u"TotalMoney")),
            moneyOf(row.value(u"Record")),
            moneyOf(row.value(u"UseRecord")),
            moneyOf(row.value(u"noUseRecord")),
            moneyOf(row.value(u"YMoney"))};
}

} // namespace

std::optional<StoredValueCard> StoredValueCards::bySerial(const QString &serial)
{
    return find(QStringLiteral("CCIP"), serial);
}

std::optional<StoredValueCard> StoredValueCards::byNumber(const QString &number)
{
    return find(QStringLiteral("VIP"), number);
}

std::optional<StoredValueCard> StoredValueCards::find(const QString &column, const QString &value)
{
    // An empty serial or number finds nothing without running a query. An empty value therefore
    // cannot select the members that have no card linked.
    if (value.isEmpty())
        return std::nullopt;
    // The column name is quoted with the store database's rules even when the query runs at the
    // centre. When several rows match, the lowest VIP wins.
    const QString sql = QStringLiteral("SELECT VIP, CCIP, V_Name, UseState, CardNo, BirthDay, V_tel, V_Mobil, BeginDate, EndDate, TotalMoney, "
                                       "Record, UseRecord, noUseRecord, YMoney FROM P_VIP WHERE %1 = ? AND VType = ? ORDER BY VIP")
                            .arg(m_local.quote(column));
    const QVariantList params{value, cardkind::StoredValue};
    std::unique_ptr<Dataset> rows;
    if (m_centre) {
        rows = m_centre->read(sql, params);
    } else {
        rows = std::make_unique<Dataset>(m_local);
        rows->open(sql, params);
    }
    if (!rows->first())
        return std::nullopt;
    return cardOf(*rows);
}

QString branchNameOf(Database &db, const QString &branchNumber)
{
    QSqlQuery rows = db.exec(QStringLiteral("SELECT L_Name FROM L_FD WHERE L_ID = ?"), {branchNumber});
    // An unknown branch number gives an empty name.
    return rows.next() ? rows.value(0).toString() : QString();
}

QList<BatchMember> membersForBatch(Database &db, const BatchCriteria &criteria)
{
    // Only members with is_Stop = 0 are listed. Each filter below is added only when its criterion
    // is given.
    QString sql = QStringLiteral("SELECT VType, VIP, V_Name, V_Sex, UseState, YMoney FROM P_VIP WHERE is_Stop = 0");
    QVariantList params;
    if (!criteria.kind.isEmpty()) {
        sql += QStringLiteral(" AND VType = ?");
        params << criteria.kind;
    }
    if (!criteria.category.isEmpty()) {
        sql += QStringLiteral(" AND ") + db.dialect().likePredicate(QStringLiteral("VTID"));
        // The category matches as a prefix. LIKE-escaping makes any % or _ in it match literally,
        // and then % is appended. Example: "01" selects 01, 0105 and 01A.
        params << QString(SqlDialect::escapeLike(criteria.category) + u'%');
    }
    // The number range applies only when both ends are given; either end alone is ignored.
    if (!criteria.from.isEmpty() && !criteria.to.isEmpty()) {
        sql += QStringLiteral(" AND VIP BETWEEN ? AND ?");
        params << criteria.from << criteria.to;
    }
    sql += QStringLiteral(" ORDER BY VIP");
    QList<BatchMember> members;
    QSqlQuery rows = db.exec(sql, params);
    while (rows.next())
        members << BatchMember{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                               rows.value(3).toString(), rows.value(4).toString(), moneyOf(rows.value(5))};
    return members;
}

void BonusRuleBook::open(Dataset &rules)
{
    // The update table is bound before opening so that applyUpdates writes back to P_VIPMoneyCL.
    rules.setUpdateTable(QStringLiteral("P_VIPMoneyCL"));
    rules.open(QStringLiteral("SELECT * FROM P_VIPMoneyCL ORDER BY Aut_ID"));
}

void BonusRuleBook::save(Dataset &rules)
{
    // An edit in progress is posted into the cache so that applyUpdates writes it.
    if (rules.isEditing())
        rules.post();
    Transaction transaction(m_db);
    rules.applyUpdates();
    transaction.commit();
}

void BonusRuleBook::removeCurrent(Dataset &rules)
{
    // A row being started is only dropped: the row that becomes current is not the one meant.
    if (rules.state() == Dataset::State::Insert) {
        rules.cancel();
        return;
    }
    // An edit in progress is discarded, not saved, before the delete.
    if (rules.isEditing())
        rules.cancel();
    // With no current row there is nothing to delete.
    if (rules.currentRow() < 0)
        return;
    // Rows left earlier without being written go first, on their own: a refused delete
    // then takes back the delete alone, not their changes.
    if (rules.hasCachedUpdates()) {
        Transaction transaction(m_db);
        rules.applyUpdates();
        transaction.commit();
    }
    rules.deleteCurrent();
    try {
        Transaction transaction(m_db);
        rules.applyUpdates();
        transaction.commit();
    } catch (...) {
        // This reverts the cached delete so the dataset matches the database again. The error is
        // then rethrown to the caller.
        rules.cancelUpdates();
        throw;
    }
}

} // namespace pk
