#pragma once

#include "core/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pk {

class Database;
class Dataset;

// The kinds of member card (VType).
namespace cardkind {
inline const QString Member = QStringLiteral("会员卡");
inline const QString Discount = QStringLiteral("折扣卡");
inline const QString StoredValue = QStringLiteral("储值卡");
inline const QString LimitedUses = QStringLiteral("限次卡");
inline const QStringList All{Member, Discount, StoredValue, LimitedUses};
} // namespace cardkind

// The states of a member card (UseState).
namespace cardstate {
inline const QString InUse = QStringLiteral("使用中");
inline const QString Stopped = QStringLiteral("停用中");
inline const QString Lost = QStringLiteral("挂失中");
inline const QStringList All{InUse, Stopped, Lost};
} // namespace cardstate

// The card numbers of a batch: the prefix, then a number counting up from the first one,
// written with at least as many digits as the first number has (zero-padded). With exclusions
// on, a card number (prefix included) that contains either exclusion text is skipped.
struct NumberRun
{
    QString prefix;
    QString firstNumber;
    qint64 count = 0;
    bool exclude = false;
    QString exclusion1;
    QString exclusion2;
};

// The numbers of a run, or why there are none: the refusal is the user's words.
struct NumberRunResult
{
    QStringList numbers;
    QString refusal;
};

// The numbers of a run. A run that could never be complete is refused before any number is
// made: a prefix containing an exclusion text, a first number that is not a number, a count
// below 1, or numbers longer than a card number may be.
NumberRunResult numbersOf(const NumberRun &run);

// What every card of a batch gets.
struct CardBatch
{
    QString kind = cardkind::Member;
    QString state = cardstate::InUse;
    QDateTime beginDate;
    QDateTime endDate;
    Money discount = Money::fromUnits(Money::Scale);
    Money faceValue;
    QString category; // VTID
    int uses = 0;
};

// The member register: the rules of saving a member and of generating cards in batches.
class MemberBook
{
public:
    explicit MemberBook(Database &db) : m_db(db) {}

    // Before a member (the current row, edited or new) is written: the tills take it again
    // (is_Check2), and a discount left empty is none (1).
    static void prepareForSave(Dataset &member);

    // Opens `cards` empty, on the member columns a generated card fills.
    static void openGenerated(Dataset &cards);
    // Appends one row per number to `cards` (see openGenerated) as the batch gives them: the
    // number is card number, identity number and name, the sex "男", the face value the
    // balance. Nothing is written.
    static void addGenerated(Dataset &cards, const QStringList &numbers, const CardBatch &batch);

    // Who and when, for the opening ledger rows of generated cards.
    struct Issue
    {
        QString operatorName;
        QDateTime when;
    };
    struct SaveResult
    {
        bool saved = false;
        QString existingNumber; // when refused for a card number already taken
    };
    // Writes the generated rows of `cards` in one transaction: the members, then for each
    // card with a face value other than 0 its opening ledger row (kind "生成", branch "00",
    // the card number as serial, voucher and receipt), whose balance the member's YMoney
    // holds. All or nothing. A card number taken already refuses the batch and is named;
    // other refusals of the database are thrown (DbError). `cards` itself is left as it is.
    SaveResult saveGenerated(const Dataset &cards, const Issue &issue);

private:
    Database &m_db;
};

} // namespace pk
