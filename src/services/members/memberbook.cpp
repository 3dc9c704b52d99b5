/*
 * Turns a number run into card numbers, prepares a member row for saving, and builds and writes
 * batches of generated cards. numbersOf checks the run, then counts upward from the first number
 * and skips any number that contains an exclusion text. openGenerated opens a dataset on the
 * columns in GeneratedColumns, and addGenerated fills one row per number in that same column
 * order. saveGenerated inserts those rows into P_VIP and then the opening ledger rows into
 * P_VIPMoney, all in one transaction. All three functions index GeneratedColumns by position: the
 * first three entries receive the number and the eleventh (YMoney) holds the balance.
 */
#include "memberbook.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/transaction.h"

#include <QSqlQuery>

#include <array>

namespace pk {

namespace {

// The longest card number P_VIP keeps.
constexpr int CardNumberSize = 30;
// Beyond this a run's counter could overflow; no card number gets there anyway.
constexpr qulonglong LargestNumber = 9'999'999'999'999'999'999ULL;

// An empty exclusion text is tested first so that it never matches. QString::contains with an
// empty string is true for every number, so without this test an unused exclusion would exclude
// them all.
bool excluded(const QString &number, const NumberRun &run)
{
    return (!run.exclusion1.isEmpty() && number.contains(run.exclusion1)) || (!run.exclusion2.isEmpty() && number.contains(run.exclusion2));
}

// Only ASCII 0–9 pass, so full-width or other Unicode digits are refused. An empty text is refused
// as well.
bool allDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The member columns a generated card fills, in the order of the insert below.
constexpr std::array GeneratedColumns{"VIP", "CardNo", "V_Name", "V_Sex", "VType", "UseState", "BeginDate",
                                      "EndDate", "DisCountNum", "VTID", "YMoney", "Times"};

} // namespace

// Example: prefix "A", first "0042", count 2, exclusion1 "4" on. The values 42 to 49 give A0042 to
// A0049, and each contains "4", so all are skipped. A0050 and A0051 are kept. Skipped numbers do
// not count toward the count.
NumberRunResult numbersOf(const NumberRun &run)
{
    NumberRunResult result;
    if (!allDigits(run.firstNumber)) {
        result.refusal = QStringLiteral("起始号码只能是数字！");
        return result;
    }
    if (run.count < 1) {
        result.refusal = QStringLiteral("份数必须大于0！");
        return result;
    }
    // Every number begins with the prefix: none would ever be kept.
    if (run.exclude && excluded(run.prefix, run)) {
        result.refusal = QStringLiteral("号码前缀含有排除的数字，不可以生成！");
        return result;
    }
    bool ok = false;
    // allDigits has already passed, so toULongLong fails here only when the digits overflow 64
    // bits. That case is reported as too long.
    const qulonglong first = run.firstNumber.toULongLong(&ok);
    // The width includes leading zeros, so "007" keeps three digits: 007, 008 and so on. Past 999
    // the number grows to 1000 and is not cut off.
    const int width = int(run.firstNumber.size());
    const QString tooLong = QStringLiteral("卡号超过%1位，不可以生成！").arg(CardNumberSize);
    if (!ok || first > LargestNumber) {
        result.refusal = tooLong;
        return result;
    }
    result.numbers.reserve(run.count);
    // The numbers grow without bound and only a prefix can hold an exclusion text for good,
    // so this ends: with the count reached or with numbers too long for a card number.
    for (qulonglong value = first; result.numbers.size() < run.count; ++value) {
        const QString number = run.prefix + QString::number(value).rightJustified(width, u'0');
        // The test value >= LargestNumber stops the loop before ++value could wrap. Example: a
        // 28-character prefix with first "99" and count 2 gives 99 (30 characters, kept), then 100
        // (31 characters, refused). A refusal drops the whole run, including numbers already made.
        if (number.size() > CardNumberSize || value >= LargestNumber) {
            result.numbers.clear();
            result.refusal = tooLong;
            return result;
        }
        if (run.exclude && excluded(number, run))
            continue;
        result.numbers << number;
    }
    return result;
}

void MemberBook::prepareForSave(Dataset &member)
{
    // A row in Browse state is put into edit mode so that the values below can be set. Rows
    // already in insert or edit mode stay as they are.
    if (member.state() == Dataset::State::Browse)
        member.edit();
    member.setValue(u"is_Check2", 1);
    const QVariant discount = member.value(u"DisCountNum");
    // Text of blanks only also counts as empty, so a discount typed as spaces is replaced as well.
    if (discount.isNull() || discount.toString().trimmed().isEmpty())
        member.setValue(u"DisCountNum", QVariant::fromValue(Money::fromUnits(Money::Scale)));
}

void MemberBook::openGenerated(Dataset &cards)
{
    QStringList columns;
    for (const char *column : GeneratedColumns)
        columns << QString::fromLatin1(column);
    // The condition 1 <> 1 matches no row, so the dataset gets P_VIP's column layout and no data.
    cards.open(QStringLiteral("SELECT %1 FROM P_VIP WHERE 1 <> 1").arg(columns.join(QStringLiteral(", "))));
}

void MemberBook::addGenerated(Dataset &cards, const QStringList &numbers, const CardBatch &batch)
{
    // Field positions are looked up by name once and then used by position in the row loop, so
    // fields[i] lines up with GeneratedColumns[i].
    std::array<int, GeneratedColumns.size()> fields{};
    for (size_t i = 0; i < GeneratedColumns.size(); ++i)
        fields[i] = cards.fieldIndex(QString::fromLatin1(GeneratedColumns[i]));
    // In the order of GeneratedColumns; the number goes into the first three.
    const QVariant fixed[] = {QStringLiteral("男"),
                              batch.kind,
                              batch.state,
                              batch.beginDate,
                              batch.endDate,
                              QVariant::fromValue(batch.discount),
                              batch.category.isEmpty() ? QVariant() : QVariant(batch.category),
                              QVariant::fromValue(batch.faceValue),
                              batch.uses};
    for (const QString &number : numbers) {
        cards.append();
        // Indices 0 to 2 are VIP, CardNo and V_Name, and each gets the number.
        for (size_t i = 0; i < 3; ++i)
            cards.setValue(fields[i], number);
        // fixed starts at V_Sex, which is index 3, so fixed[i - 3] pairs its nine values with the
        // last nine columns. An empty category becomes a null VTID.
        for (size_t i = 3; i < GeneratedColumns.size(); ++i)
            cards.setValue(fields[i], fixed[i - 3]);
        // Each row is posted as soon as it is filled, so the next append() starts a fresh row.
        cards.post();
    }
}

MemberBook::SaveResult MemberBook::saveGenerated(const Dataset &cards, const Issue &issue)
{
    QStringList columns;
    std::array<int, GeneratedColumns.size()> fields{};
    // Column names and field indices are built in the same loop, so the insert's placeholders and
    // the values bound per row share one order.
    for (size_t i = 0; i < GeneratedColumns.size(); ++i) {
        columns << QString::fromLatin1(GeneratedColumns[i]);
        fields[i] = cards.fieldIndex(columns.last());
    }
    const int numberField = fields[0];
    // fields[10] is YMoney, which holds the face value that addGenerated set.
    const int balanceField = fields[10];

    // Members first, then the ledger rows: the tills see no ledger of a card that is not there.
    SaveResult result;
    Transaction transaction(m_db);
    // Example: 12 columns give 12 "?" placeholders. is_Check2 is written as the literal 1 in the
    // SQL, not bound.
    QSqlQuery member = m_db.prepare(QStringLiteral("INSERT INTO P_VIP (%1, is_Check2) VALUES (%2, 1)")
                                        .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    QVariantList values;
    values.reserve(columns.size());
    for (int row = 0; row < cards.rowCount(); ++row) {
        values.clear();
        for (int field : fields)
            values << cards.valueAt(row, field);
        try {
            m_db.run(member, values);
        } catch (const DbError &e) {
            // Only a duplicate key becomes a result. The first colliding row's number is reported,
            // and the Transaction is left uncommitted when the function returns.
            if (e.kind() != DbErrorKind::DuplicateKey)
                throw;
            result.existingNumber = cards.valueAt(row, numberField).toString();
            return result; // the transaction rolls back
        }
    }
    QSqlQuery ledger = m_db.prepare(QStringLiteral(
        "INSERT INTO P_VIPMoney (VIP, CCIP, M_ID, XFID, CZTT, F_ID, F_Name, CMoney, YMoney, MDate, Operator, Remark) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString branch = QStringLiteral("00");
    const QString kind = QStringLiteral("生成");
    const QString remark = QStringLiteral("批量生成会员卡");
    for (int row = 0; row < cards.rowCount(); ++row) {
        const QVariant faceValue = cards.valueAt(row, balanceField);
        const std::optional<Money> amount = Money::fromVariant(faceValue);
        // A face value that cannot be read as Money, or that is zero, gets no ledger row. A batch
        // of zero-value cards therefore writes members only.
        if (!amount || amount->isZero())
            continue;
        const QString number = cards.valueAt(row, numberField).toString();
        // The card number fills VIP, CCIP, M_ID and XFID. The face value is bound to both CMoney
        // and YMoney.
        m_db.run(ledger, {number, number, number, number, kind, branch, branch, faceValue, faceValue, issue.when, issue.operatorName, remark});
    }
    transaction.commit();
    result.saved = true;
    return result;
}

} // namespace pk
