#include "barcodelibrary.h"

#include "core/dberror.h"
#include "core/localsqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringConverter>
#include <QStringTokenizer>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace pk {

const QString BarcodeLibrary::FileName = QStringLiteral("BBM.db");
const QString BarcodeLibrary::FileMissing = QStringLiteral("条码库文件 BBM.db 不存在：");
const QString BarcodeLibrary::NotALibrary = QStringLiteral("条码库文件无法读取：不是 SQLite 数据库，或其中没有 Goods 表：");

namespace {

const QString Driver = QStringLiteral("QSQLITE");

// Opens the connection and reads the columns the lookup needs; false for a file that is no
// SQLite database or has no such table.
bool isReadableLibrary(LocalSqliteConnection &connection)
{
    if (!connection.open())
        return false;
    QSqlQuery probe(connection.database());
    return probe.exec(QStringLiteral("SELECT G_BarCode, G_Name, G_Unit, G_Price FROM Goods WHERE 0 = 1"));
}

// The fields of one CSV line, each trimmed; nothing when a quoted field is left open or
// followed by more than spaces.
std::optional<QStringList> csvFields(QStringView line)
{
    QStringList fields;
    qsizetype i = 0;
    for (;;) {
        while (i < line.size() && line[i] == u' ')
            ++i;
        QString field;
        if (i < line.size() && line[i] == u'"') {
            for (++i;; ++i) {
                if (i >= line.size())
                    return std::nullopt;
                if (line[i] == u'"') {
                    if (i + 1 < line.size() && line[i + 1] == u'"') {
                        ++i; // a doubled quote stands for one
                    } else {
                        ++i;
                        break;
                    }
                }
                field += line[i];
            }
            while (i < line.size() && line[i].isSpace())
                ++i;
            if (i < line.size() && line[i] != u',')
                return std::nullopt;
        } else {
            const qsizetype comma = line.indexOf(u',', i);
            const qsizetype end = comma < 0 ? line.size() : comma;
            field = line.mid(i, end - i).toString();
            i = end;
        }
        fields.append(field.trimmed());
        if (i >= line.size())
            return fields;
        ++i; // past the comma
    }
}

// Why the text is no price the library keeps exactly; empty when it is one. The price
// column is DECIMAL, which SQLite stores as a number of 15 significant digits: digits with
// at most four decimals below 10^11 always fit.
QString priceProblem(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch match = decimal.match(text);
    if (!match.hasMatch() || match.capturedLength(1) + match.capturedLength(2) == 0)
        return QStringLiteral("价格不是数字：%1").arg(text);
    if (match.capturedLength(2) > Money::Decimals)
        return QStringLiteral("价格的小数超过 %1 位：%2").arg(QString::number(Money::Decimals), text);
    if (*Money::parse(text) >= Money::fromUnits(100'000'000'000LL * Money::Scale))
        return QStringLiteral("价格超出范围：%1").arg(text);
    return QString();
}

// A first line naming the columns rather than holding goods: its price is no number and
// its barcode holds no digit. Asking both keeps a first line whose price is mistyped from
// passing silently as a header.
bool isHeader(const QStringList &fields)
{
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    return fields.size() == 4 && !priceProblem(fields[3]).isEmpty() && !fields[0].contains(digit);
}

struct LibraryRow
{
    QString barcode;
    QString name;
    QString unit;
    Money price;
};

// The goods of the CSV text, in file order, and the lines left out.
QList<LibraryRow> readRows(const QString &text, QList<BarcodeLibrary::BadLine> *badLines)
{
    QList<LibraryRow> rows;
    QHash<QString, int> lineOfBarcode;
    int lineNumber = 0;
    bool firstContentLine = true;
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const std::optional<QStringList> fields = csvFields(line);
        const bool maybeHeader = std::exchange(firstContentLine, false);
        if (fields && maybeHeader && isHeader(*fields))
            continue;

        QString reason;
        if (!fields) {
            reason = QStringLiteral("引号不配对");
        } else if (fields->size() != 4) {
            reason = QStringLiteral("应有 4 个字段（条码,名称,单位,价格），实有 %1 个").arg(fields->size());
        } else if (fields->at(0).isEmpty()) {
            reason = QStringLiteral("条码为空");
        } else if (const QString problem = priceProblem(fields->at(3)); !problem.isEmpty()) {
            reason = problem;
        } else if (const auto seen = lineOfBarcode.constFind(fields->at(0)); seen != lineOfBarcode.cend()) {
            reason = QStringLiteral("条码 %1 与第 %2 行重复").arg(fields->at(0), QString::number(*seen));
        }
        if (!reason.isEmpty()) {
            badLines->append({lineNumber, reason});
            continue;
        }
        lineOfBarcode.insert(fields->at(0), lineNumber);
        rows.append({fields->at(0), fields->at(1), fields->at(2), *Money::parse(fields->at(3))});
    }
    return rows;
}

// Writes the rows into a new, empty SQLite file; the reason when that fails. A failure
// leaves the file half-made: the caller throws it away.
QString writeLibrary(const QString &path, const QList<LibraryRow> &rows)
{
    LocalSqliteConnection connection(path, LocalSqliteConnection::Access::ReadWrite); // outlives the queries below
    if (!connection.open())
        return connection.database().lastError().text();
    QSqlDatabase db = connection.database();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("CREATE TABLE Goods (G_BarCode TEXT NOT NULL, G_Name TEXT, G_Unit TEXT, G_Price DECIMAL)")))
        return query.lastError().text();
    if (!db.transaction())
        return db.lastError().text();
    if (!query.prepare(QStringLiteral("INSERT INTO Goods (G_BarCode, G_Name, G_Unit, G_Price) VALUES (?, ?, ?, ?)")))
        return query.lastError().text();
    for (const LibraryRow &row : rows) {
        query.addBindValue(row.barcode);
        query.addBindValue(row.name);
        query.addBindValue(row.unit);
        query.addBindValue(row.price.toPlainString());
        if (!query.exec())
            return query.lastError().text();
    }
    if (!query.exec(QStringLiteral("CREATE UNIQUE INDEX IX_Goods_BarCode ON Goods (G_BarCode)")))
        return query.lastError().text();
    if (!db.commit())
        return db.lastError().text();
    return QString();
}

} // namespace

BarcodeLibrary::BarcodeLibrary(QString path, std::unique_ptr<LocalSqliteConnection> connection)
    : m_path(std::move(path))
    , m_connection(std::move(connection))
{
}

BarcodeLibrary::~BarcodeLibrary() = default;

BarcodeLibrary::Opening BarcodeLibrary::openIn(const QString &folder)
{
    return openFile(QDir(folder).filePath(FileName));
}

BarcodeLibrary::Opening BarcodeLibrary::openFile(const QString &path)
{
    Opening opening;
    // Checked first: SQLite would report a missing file only as a file it cannot open.
    if (!QFileInfo::exists(path)) {
        opening.outcome = Outcome::FileMissing;
        opening.message = FileMissing + QDir::toNativeSeparators(path);
        return opening;
    }
    auto connection = std::make_unique<LocalSqliteConnection>(path, LocalSqliteConnection::Access::ReadOnly);
    if (!isReadableLibrary(*connection)) {
        opening.outcome = Outcome::NotALibrary;
        opening.message = NotALibrary + QDir::toNativeSeparators(path);
        return opening;
    }
    opening.outcome = Outcome::Opened;
    opening.library.reset(new BarcodeLibrary(path, std::move(connection)));
    return opening;
}

std::optional<BarcodeLibrary::Entry> BarcodeLibrary::find(const QString &barcode) const
{
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT G_Name, G_Unit, G_Price FROM Goods WHERE G_BarCode = ? LIMIT 1")))
        throw DbError::fromSqlError(Driver, query.lastError(), StatementKind::Select);
    query.addBindValue(code);
    if (!query.exec())
        throw DbError::fromSqlError(Driver, query.lastError(), StatementKind::Select);
    if (!query.next())
        return std::nullopt;
    // The driver hands each value over in the storage class it has in the file (integer,
    // real or text); Money reads each of them exactly.
    return Entry{query.value(0).toString(), query.value(1).toString(), Money::fromVariant(query.value(2))};
}

BarcodeLibrary::BuildReport BarcodeLibrary::build(const QString &csvPath, const QString &libraryPath)
{
    BuildReport report;
    QFile csv(csvPath);
    if (!csv.open(QIODevice::ReadOnly)) {
        report.error = QStringLiteral("无法读取 CSV 文件 %1：%2").arg(csvPath, csv.errorString());
        return report;
    }
    // The decoder drops a leading byte-order mark.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(csv.readAll());
    if (utf8.hasError()) {
        report.error = QStringLiteral("CSV 文件 %1 不是 UTF-8 编码的文本，请另存为 UTF-8 后再试。").arg(csvPath);
        return report;
    }
    const QList<LibraryRow> rows = readRows(text, &report.badLines);
    if (rows.isEmpty()) {
        report.error = QStringLiteral("CSV 文件 %1 中没有可用的行，条码库没有写入。").arg(csvPath);
        return report;
    }

    // Built under a temporary name beside the target and renamed over it only when
    // complete, so that a reader never sees a half-written library.
    const QFileInfo target(libraryPath);
    QTemporaryFile temporary(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX.tmp")));
    if (!temporary.open()) {
        report.error = QStringLiteral("无法在 %1 中写入条码库：%2").arg(QDir::toNativeSeparators(target.absolutePath()),
                                                                    temporary.errorString());
        return report;
    }
    temporary.close();
    if (const QString error = writeLibrary(temporary.fileName(), rows); !error.isEmpty()) {
        report.error = QStringLiteral("写入条码库 %1 失败：%2").arg(QDir::toNativeSeparators(libraryPath), error);
        return report;
    }
    // A temporary file is private to its owner; the library keeps the permissions of the
    // one it replaces, or those of an ordinary file.
    QFile::setPermissions(temporary.fileName(),
                          target.exists() ? QFile::permissions(libraryPath)
                                          : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // A journal left beside the old library by a crash would be played back into the new one.
    for (const char *companion : {"-journal", "-wal", "-shm"})
        QFile::remove(target.absoluteFilePath() + QLatin1StringView(companion));
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        report.error = QStringLiteral("无法替换条码库 %1：%2").arg(QDir::toNativeSeparators(libraryPath), qt_error_string(errno));
        return report;
    }
    temporary.setAutoRemove(false); // it is the library now
    report.written = true;
    report.rowsWritten = int(rows.size());
    return report;
}

} // namespace pk
