#pragma once

#include "core/database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pk::scenario {

struct Command
{
    int line = 0;
    QString text;      // the line as written, for reports
    QStringList words; // the command and its arguments, unquoted
};

// Splits a scenario file into commands: one per line, "#" comments and blank lines
// skipped, arguments separated by blanks, double quotes with \" \\ \r \n \t escapes.
// Throws std::runtime_error with the line number for an unterminated quote.
QList<Command> parse(const QString &text);

struct Outcome
{
    bool passed = false;
    int line = 0;
    QString command;
    QString seen; // what was seen instead, for a failure
};

// Runs one scenario file against a fresh database of its own (SQLite by default, or a new
// database on the PostgreSQL server given) in the test host, with the real forms offscreen.
Outcome runFile(const QString &path, Engine engine, const std::optional<DatabaseUrl> &server);

} // namespace pk::scenario
