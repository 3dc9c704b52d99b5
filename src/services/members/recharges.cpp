/*
 * Writes stored-value recharges into the ledger table P_VIPMoney. lockMembers locks the members'
 * rows and reads their balances, bonusFor picks a bonus rule, and LedgerWriter inserts the
 * recharge row and, if a rule applies, the bonus row, chaining the balance from one row to the
 * next. rechargeOne does this in the store's database, or inside the card centre's transaction
 * when a centre is set, and then copies the new balance into the store's own P_VIP row.
 * rechargeMany locks all listed members first and writes every row in one local transaction, which
 * rolls back if any number has no member. receiptContent turns a written recharge into receipt
 * text.
 */
#include "recharges.h"

#include "cardcentre.h"

#include "core/database.h"
#include "core/transaction.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace pk {

namespace {

// Card numbers locked by one statement.
constexpr qsizetype LockChunk = 500;

// The locked member's card serial and its balance as read under the lock; rechargeMany moves the
// balance forward after each recharge it writes.
struct Member
{
    QString serial;
    Money balance;
};

// Locks the members' rows, in the order of their card numbers, and reads their balances.
// Numbers without a member are missing from the result.
QHash<QString, Member> lockMembers(Database &db, QStringList numbers)
{
    // Sorting fixes the lock order across chunks and statements, and removing duplicates binds
    // each number only once; {"B","A","B"} becomes {"A","B"}.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QHash<QString, Member> members;
    members.reserve(numbers.size());
    // With LockChunk at 500, 1200 numbers take three statements of 500, 500 and 200 placeholders,
    // and because the list is sorted each chunk locks numbers that come after the previous
    // chunk's.
    for (qsizetype start = 0; start < numbers.size(); start += LockChunk) {
        const QStringList chunk = numbers.mid(start, LockChunk);
        QVariantList params(chunk.cbegin(), chunk.cend());
        QSqlQuery rows = db.exec(QStringLiteral("SELECT VIP, CCIP, YMoney FROM P_VIP WHERE VIP IN (%1) ORDER BY VIP")
                                         .arg(QStringList(chunk.size(), QStringLiteral("?")).join(u','))
                                     + db.dialect().lockRowsSuffix(),
                                 params);
        // A balance that Money cannot read from the column is taken as a default-constructed
        // Money.
        while (rows.next())
            members.insert(rows.value(0).toString(), {rows.value(1).toString(), Money::fromVariant(rows.value(2)).value_or(Money())});
    }
    return members;
}

QVariant moneyValue(Money m)
{
    return QVariant::fromValue(m);
}

QVariant textOrNull(const QString &text)
{
    // An empty text is bound as a null string, so blank serials, XFIDs and remarks are stored as
    // NULL rather than as empty text.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// Writes the ledger rows of recharges, with the balances chaining from each member's own.
class LedgerWriter
{
public:
    LedgerWriter(Database &db, const LedgerPlace &place, const QString &remark, const QDateTime &at)
        : m_db(db), m_place(place), m_remark(remark), m_at(at),
          m_insert(db.prepare(QStringLiteral("INSERT INTO P_VIPMoney (VIP, CCIP, F_ID, F_Name, M_ID, CZTT, CMoney, YMoney, MDate, XFID, "
                                             "Operator, Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
    {
    }

    // `xfid` is the voucher the bonus row belongs to.
    void write(Recharges::Recharge &recharge, const QString &xfid)
    {
        // The recharge row's balance is the old balance plus the amount, and the bonus row
        // continues from it: 50 before, 100 recharged and a 20 bonus give rows showing 150 and
        // 170, and after becomes 170.
        Money balance = recharge.before + recharge.amount;
        insert(recharge, recharge.voucher, QStringLiteral("充值"), recharge.amount, balance, QString(), m_remark);
        if (recharge.bonus) {
            balance += recharge.bonus->bonus;
            insert(recharge, recharge.voucher + QStringLiteral("-1"), recharge.bonus->title, recharge.bonus->bonus, balance, xfid,
                   QStringLiteral("充值赠送"));
        }
        recharge.after = balance;
    }

private:
    void insert(const Recharges::Recharge &recharge, const QString &voucher, const QString &kind, Money amount, Money balance,
                const QString &xfid, const QString &remark)
    {
        m_db.run(m_insert, {recharge.number, textOrNull(recharge.serial), m_place.branchNumber, m_place.branchName, voucher, kind,
                            moneyValue(amount), moneyValue(balance), m_at, textOrNull(xfid), m_place.operatorName, textOrNull(remark)});
    }

    Database &m_db;
    // The place, remark and time are held by reference, so a writer must not outlive the arguments
    // it was built from; both callers use it only within the call.
    const LedgerPlace &m_place;
    const QString &m_remark;
    const QDateTime &m_at;
    // Prepared once and run again for every row this writer inserts.
    QSqlQuery m_insert;
};

} // namespace

QString Recharges::receiptContent(const Recharge &recharge, const QDate &day)
{
    const QString rule = QStringLiteral("------------------------");
    QStringList lines{QStringLiteral("卡号: ") + recharge.number, QStringLiteral("时间: ") + day.toString(QStringLiteral("yyyy-MM-dd")),
                      QStringLiteral("原来金额: ") + recharge.before.toString(2), rule, QStringLiteral("编号: ") + recharge.voucher,
                      QStringLiteral("充值金额: ") + recharge.amount.toString(2)};
    if (recharge.bonus)
        lines << QStringLiteral("编号: ") + recharge.voucher + QStringLiteral("-1") << QStringLiteral("充值赠送: ") + recharge.bonus->bonus.toString(2);
    lines << rule << QStringLiteral("卡内金额: ") + recharge.after.toString(2);
    QString text;
    for (const QString &line : lines)
        text += line + u'\r';
    return text;
}

std::optional<BonusRule> Recharges::bonusFor(Money amount)
{
    // A handful of rules: the newest one the amount reaches is chosen here, exactly.
    QSqlQuery rules = m_db.exec(QStringLiteral("SELECT CLName, CMoney, SMoney FROM P_VIPMoneyCL ORDER BY Aut_ID DESC"));
    while (rules.next()) {
        const std::optional<Money> from = Money::fromVariant(rules.value(1));
        // Rules whose CMoney cannot be read are skipped. With an older rule of 100 giving 10 and a
        // newer rule of 200 giving 30, a recharge of 150 gets 10 and a recharge of 250 gets 30.
        if (from && *from <= amount)
            return BonusRule{rules.value(0).toString(), *from, Money::fromVariant(rules.value(2)).value_or(Money())};
    }
    return std::nullopt;
}

QString Recharges::voucherOf(const QDateTime &at)
{
    return at.toString(QStringLiteral("yyyyMMddHHmmss"));
}

namespace {

// The recharge of one member in the ledger of `ledger`, inside its open transaction; nothing
// is written unless it is Done.
Recharges::Single rechargeIn(Database &ledger, const QString &number, Money amount, const std::optional<BonusRule> &bonus,
                             const QString &remark, const QDateTime &at, const LedgerPlace &place, const std::optional<QString> &cardSerial)
{
    Recharges::Single single;
    // Only this member's row is locked, so the balance read is the current one and stays current
    // until the transaction ends.
    const QHash<QString, Member> members = lockMembers(ledger, {number});
    const auto member = members.constFind(number);
    if (member == members.cend()) {
        single.status = Recharges::Status::NoMember;
        return single;
    }
    // The serial is compared against the locked row, so a card that another PC linked anew after
    // it was read is caught here.
    if (cardSerial && member->serial != *cardSerial) {
        single.status = Recharges::Status::CardChanged;
        return single;
    }
    const QString voucher = Recharges::voucherOf(at);
    single.recharge = Recharges::Recharge{number, member->serial, voucher, member->balance, amount, bonus, Money()};
    // The bonus row's XFID is the recharge's own voucher; write fills in recharge.after.
    LedgerWriter(ledger, place, remark, at).write(single.recharge, voucher);
    return single;
}

} // namespace

Recharges::Single Recharges::rechargeOne(const QString &number, Money amount, const QString &remark, const QDateTime &at,
                                         const LedgerPlace &place, const std::optional<QString> &cardSerial)
{
    Single single;
    // In local mode the transaction also commits for NoMember and CardChanged, but nothing was
    // written in those cases.
    if (!m_centre) {
        Transaction transaction(m_db);
        single = rechargeIn(m_db, number, amount, bonusFor(amount), remark, at, place, cardSerial);
        transaction.commit();
        return single;
    }
    // The bonus rules are the store's own; the member and its ledger the centre's.
    const std::optional<BonusRule> bonus = bonusFor(amount);
    // The code treats a positive return from inTransaction as a refusal and resets single, so no
    // partly filled recharge is returned.
    if (m_centre->inTransaction([&](Database &centre) { single = rechargeIn(centre, number, amount, bonus, remark, at, place, cardSerial); }) > 0) {
        single = Single{Status::CentreRefused, {}};
        return single;
    }
    // The store's copy is updated only for a Done recharge and outside any store transaction; if
    // this update throws, the centre's rows still stand.
    if (single.status == Status::Done)
        m_db.execute(QStringLiteral("UPDATE P_VIP SET YMoney = ? WHERE VIP = ?"), {moneyValue(single.recharge.after), number});
    return single;
}

Recharges::Batch Recharges::rechargeMany(const QStringList &numbers, Money amount, const QString &remark, const QDateTime &at,
                                         const LedgerPlace &place)
{
    Batch batch;
    Transaction transaction(m_db);
    // Every listed member is locked up front, in card-number order, before any row is written.
    QHash<QString, Member> members = lockMembers(m_db, numbers);
    const std::optional<BonusRule> bonus = bonusFor(amount);
    const QString stamp = voucherOf(at);
    LedgerWriter writer(m_db, place, remark, at);
    batch.recharges.reserve(numbers.size());
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const auto member = members.find(numbers[i]);
        if (member == members.end()) {
            // Clearing the recharges leaves only missingNumber in the result, and leaving without
            // a commit makes the Transaction roll back.
            batch.recharges.clear();
            batch.missingNumber = numbers[i];
            return batch; // the transaction rolls back
        }
        // Vouchers count from 1 in list order: the third listed member gets the stamp followed by
        // "-3", and its bonus row adds a further "-1".
        Recharge recharge{numbers[i], member->serial, stamp + u'-' + QString::number(i + 1), member->balance, amount, bonus, Money()};
        writer.write(recharge, stamp);
        member->balance = recharge.after; // a number listed twice goes on from its first recharge
        batch.recharges << recharge;
    }
    transaction.commit();
    return batch;
}

} // namespace pk
