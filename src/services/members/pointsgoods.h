#pragma once

#include <QString>

#include <optional>

namespace pk {

class Database;

// What the points forms copy from a goods item they are given by the goods picker.
struct PointsGoods
{
    QString id;
    QString name;
    QString unit;

    // The goods item of that number, or nullopt when there is none.
    static std::optional<PointsGoods> find(Database &db, const QString &id);
};

} // namespace pk
