// pkscenario [--db URL] FILE...: runs scenario files against fresh databases in the
// test host and reports, per file, PASS or the first failed line.

#include "scenario.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Uses offscreen by default so the scenarios run without a display, while a platform the
    // caller has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Sets a Chinese default locale before any scenario runs.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));

    pk::Engine engine = pk::Engine::SQLite;
    std::optional<pk::DatabaseUrl> server;
    QStringList files;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A trailing --db with no URL after it falls to the else branch and is taken as a file
        // name.
        if (args.at(i) == u"--db" && i + 1 < args.size()) {
            QString error;
            server = pk::DatabaseUrl::parse(args.at(++i), &error);
            if (!server) {
                std::fprintf(stderr, "pkscenario: %s\n", qUtf8Printable(error));
                return 2;
            }
            engine = server->engine;
            // A SQLite URL keeps only the engine, and server stays empty, so runFile gets no
            // server.
            if (engine == pk::Engine::SQLite)
                server.reset();
        } else {
            files << args.at(i);
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: pkscenario [--db URL] FILE...\n");
        return 2;
    }

    int passed = 0;
    int failed = 0;
    for (const QString &file : files) {
        const pk::scenario::Outcome outcome = pk::scenario::runFile(file, engine, server);
        if (outcome.passed) {
            ++passed;
            std::printf("PASS %s\n", qUtf8Printable(file));
        } else {
            ++failed;
            // Reports the first failed line as file:line, then the command and what was seen.
            std::printf("FAIL %s:%d: %s — %s\n", qUtf8Printable(file), outcome.line, qUtf8Printable(outcome.command),
                        qUtf8Printable(outcome.seen));
        }
        // Flushed per file so each result shows at once even when stdout is a pipe.
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // The exit status is 2 for bad arguments, 1 when any file failed and 0 otherwise.
    return failed == 0 ? 0 : 1;
}
