#pragma once

#include <QSqlDatabase>
#include <QString>

namespace pk {

// A connection of its own to a local SQLite file that is no shop database (the barcode
// library, the scale format database). It gets none of the shop database's session
// settings, so that opening a file changes nothing in it; several can be open at once
// beside the shop's database. The connection goes with the object, which must outlive
// every query made on it.
class LocalSqliteConnection
{
public:
    enum class Access { ReadOnly, ReadWrite };

    LocalSqliteConnection(const QString &path, Access access);
    ~LocalSqliteConnection();
    LocalSqliteConnection(const LocalSqliteConnection &) = delete;
    LocalSqliteConnection &operator=(const LocalSqliteConnection &) = delete;

    // Opens the file; false when it cannot be opened (a missing file is made, unless read-only).
    bool open();
    QSqlDatabase database() const;

private:
    QString m_name;
};

} // namespace pk
