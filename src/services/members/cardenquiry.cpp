/*
 * Reads a stored-value card's member row and ledger, sending each statement through read() to the
 * card centre when one was given and to the store's own database otherwise.
 */
#include "cardenquiry.h"

#include "cardcentre.h"

#include "core/database.h"
#include "core/dataset.h"

#include <QDateTime>

namespace pk {

namespace {

const QString StoredValueCard = QStringLiteral("储值卡");
const QString Ledger = QStringLiteral("SELECT * FROM P_VIPMoney WHERE VIP = ?");

} // namespace

std::unique_ptr<Dataset> CardEnquiry::read(const QString &sql, const QVariantList &params)
{
    if (m_centre)
        return m_centre->read(sql, params);
    auto rows = std::make_unique<Dataset>(m_db);
    rows->open(sql, params);
    return rows;
}

std::unique_ptr<Dataset> CardEnquiry::findCard(By by, const QString &key)
{
    // Only one of two fixed column names enters the statement; key and card kind are bound.
    const QString column = by == By::Serial ? QStringLiteral("CCIP") : QStringLiteral("VIP");
    std::unique_ptr<Dataset> card = read(QStringLiteral("SELECT * FROM P_VIP WHERE %1 = ? AND VType = ?").arg(column), {key, StoredValueCard});
    if (card->isEmpty())
        return nullptr;
    card->first();
    return card;
}

std::unique_ptr<Dataset> CardEnquiry::emptyLedger()
{
    // A condition that never holds gives the ledger's columns with no rows, on the connection the
    // ledger later reads.
    return read(QStringLiteral("SELECT * FROM P_VIPMoney WHERE 1 = 0"), {});
}

// Days 1 to 3 of a month select rows from day 1 at 00:00 up to, not including, day 4 at 00:00.
void CardEnquiry::openLedger(Dataset &ledger, const QString &number, const std::optional<Days> &days)
{
    if (!days) {
        ledger.open(Ledger + QStringLiteral(" ORDER BY Aut_ID DESC"), {number});
        return;
    }
    // From the first moment of the first day up to, not including, the day after the last.
    ledger.open(Ledger + QStringLiteral(" AND MDate >= ? AND MDate < ? ORDER BY Aut_ID DESC"),
                {number, QDateTime(days->from, QTime(0, 0)), QDateTime(days->to.addDays(1), QTime(0, 0))});
}

QString CardEnquiry::numberOfMember(int key)
{
    // Always asked of the store's own database, even in central mode.
    return m_db.scalar(QStringLiteral("SELECT VIP FROM P_VIP WHERE Aut_ID = ?"), {key}).toString();
}

void CardEnquiry::openBonusRules(Dataset &rules)
{
    rules.open(QStringLiteral("SELECT * FROM P_VIPMoneyCL ORDER BY Aut_ID"));
}

} // namespace pk
