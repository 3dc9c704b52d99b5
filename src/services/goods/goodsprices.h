#pragma once

#include "core/listquery.h"
#include "core/money.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace pk {

class Database;
class Dataset;

// Who changes prices, and where: what the price history keeps besides the prices.
struct PriceChanger
{
    int userId = 0;
    QString operatorName;
    QString formClass;
    QDateTime at;
};

// The prices of goods items changed many at a time, and the history that every change of a
// price leaves in B_GoodsPriceHistory (item, column, old and new price, who, when).
class GoodsPrices
{
public:
    // A changer without a time of change (a save made by other means than a form) is
    // recorded at the time of the change.
    GoodsPrices(Database &db, PriceChanger changer);

    // The price columns of B_Goods whose changes are kept.
    static const QStringList &recordedColumns();
    // The column of a price as the price forms name it ("销售价" → G_SalePrice, "进货价" →
    // G_LastPrice ...); any other name is the cost price G_Price.
    static QString columnOfPriceName(const QString &name);

    // The stored prices of the goods rows of `goods` that are about to be written (changed
    // rows with an Aut_ID), read inside the caller's transaction before the write.
    struct Stored
    {
        struct Row
        {
            int row;
            QString goodsId;
            QHash<QString, std::optional<Money>> prices;
        };
        QList<Row> rows;
    };
    Stored storedPrices(const Dataset &goods) const;
    // After the write: one history row for every recorded price that differs from what was stored.
    void recordChanges(const Stored &before, const Dataset &goods);

    // Writes the prices edited in a sheet of goods rows with their history, in one transaction.
    // Throws DbError; then nothing is written and the sheet keeps its changes.
    void save(Dataset &goods);

    // `target` := `base` × `factor`, rounded half away from zero to four places, for every
    // goods item `selection` (a condition on B_Goods) holds, in one transaction with the
    // history of the prices it changes (a missing base counts as 0). The number of items
    // whose price changed. Throws DbError; then no price has changed.
    int recalculate(const QString &targetColumn, const QString &baseColumn, Money factor, const listquery::Predicate &selection);

private:
    void insertHistory(const QString &goodsId, const QString &column, const std::optional<Money> &before, const std::optional<Money> &after);

    Database &m_db;
    PriceChanger m_changer;
};

} // namespace pk
