#pragma once

#include <QString>

#include <optional>

namespace pk {

class Database;
class Dataset;

// The shared scale settings (B_DZCSet): the row in use, and its save with the checks of
// the weighing barcode's positions.
class ScaleSettingsBook
{
public:
    explicit ScaleSettingsBook(Database &db) : m_db(db) {}

    // Opens the row in use for editing, first giving an empty table its first row.
    // Throws DbError.
    void open(Dataset &settings);

    struct Refusal
    {
        QString message;
        QString column; // the field to correct
    };
    // Checks the four positions, sets the code length from the code's positions and writes
    // the row. A refusal writes nothing. Throws DbError when the database refuses.
    std::optional<Refusal> save(Dataset &settings);

private:
    Database &m_db;
};

} // namespace pk
