#pragma once

#include "core/scales/plulayout.h"

#include <QString>

#include <memory>

namespace pk {

class Database;
class Dataset;

// The user's own PLU layout, kept in an SQLite file "DZC/Model.db" in the program's folder,
// apart from the shop's database because each PC may load other scales: table GS holds
// one row per field of the line (in Aut_ID order), table INF the layout's name.
class ScaleFormatDatabase
{
public:
    static const QString RelativePath; // "DZC/Model.db"
    static const QString Unreadable;   // "电子秤格式文件无法读取（不是 SQLite 数据库，或缺少 GS、INF 表），文件未作改动："
    static constexpr int FieldSlots = 10;

    struct Opening
    {
        std::unique_ptr<ScaleFormatDatabase> database; // set when opened
        QString message;                               // for the user when not opened
    };
    // The format database of the program's folder. A missing file is made, with its tables
    // and FieldSlots fields, the first four a starting layout (PLU, barcode, name, price);
    // a file that is no format database is reported and left exactly as it is.
    static Opening openIn(const QString &programFolder);

    ~ScaleFormatDatabase();
    ScaleFormatDatabase(const ScaleFormatDatabase &) = delete;
    ScaleFormatDatabase &operator=(const ScaleFormatDatabase &) = delete;

    Database &db() { return *m_db; }
    const QString &path() const { return m_path; }

    // The field rows (GS) and the name (INF) for editing. Throws DbError.
    void openFields(Dataset &fields);
    void openName(Dataset &name);
    // Writes what changed in either, in one transaction. Throws DbError.
    void save(Dataset &fields, Dataset &name);
    // The layout as stored. Throws DbError.
    UserPluLayout layout();

    // The layout as the rows read (with changes not saved yet).
    static UserPluLayout layoutOf(const Dataset &fields, const Dataset &name);
    // A field's isSel flag; files written elsewhere may hold it as the text "True".
    static bool isSelected(const QVariant &value);

private:
    ScaleFormatDatabase(QString path, std::unique_ptr<Database> db);

    QString m_path;
    std::unique_ptr<Database> m_db;
};

} // namespace pk
