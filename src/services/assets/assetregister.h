#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace pk {

class Database;
class Dataset;

// The asset cards beyond their record: what refuses a delete, disposal, and the workload
// of the assets depreciated by their use.
class AssetRegister
{
public:
    explicit AssetRegister(Database &db) : m_db(db) {}

    static const QString DepreciationTaken; // "已经计提折旧的资产不可以删除"

    // Depreciation has been charged on the asset (is_Cite): it stays.
    bool depreciationTaken(int autId) const;

    // Codes and names to choose from when disposing of an asset: the assets in use, and
    // the ways an asset leaves.
    QList<std::pair<QString, QString>> assetsInUse() const;
    QList<std::pair<QString, QString>> reduceWays() const;
    // Takes an asset in use out of use by the given way. False, and nothing changed,
    // without an asset or a way, or when the asset is not in use (any more).
    bool dispose(const QString &assetCode, const QString &reduceWay);

    // The assets depreciated by workload, whose workload of the month is entered by hand
    // (written back to F_Capital).
    void openWorkloads(Dataset &assets) const;

private:
    QList<std::pair<QString, QString>> choices(const QString &sql) const;

    Database &m_db;
};

} // namespace pk
