/*
 * Finds or makes the scale format SQLite file under the program folder, and opens it only once a
 * read-only probe finds the GS and INF columns the forms need. An opened ScaleFormatDatabase loads
 * the field rows (GS) and the layout name (INF) into Datasets, saves both in one transaction, and
 * turns them into a UserPluLayout. A new file is built under a temporary name with a starting
 * layout of FieldSlots rows and renamed into place only when complete.
 */
#include "scaleformatdatabase.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/localsqlite.h"
#include "core/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace pk {

const QString ScaleFormatDatabase::RelativePath = QStringLiteral("DZC/Model.db");
const QString ScaleFormatDatabase::Unreadable =
    QStringLiteral("电子秤格式文件无法读取（不是 SQLite 数据库，或缺少 GS、INF 表），文件未作改动：");

namespace {

// One column list serves both the probe and openFields, so the probe checks exactly what the form
// reads.
const QString FieldColumns = QStringLiteral("Aut_ID, isSel, FieldTitle, FieldName, FLen, KV, FV, DefaultValue");

// The columns the forms read, in a file opened without changing anything in it.
bool isFormatDatabase(const QString &path)
{
    // Read-only, so probing a file that is not a format database leaves it unchanged.
    LocalSqliteConnection connection(path, LocalSqliteConnection::Access::ReadOnly);
    if (!connection.open())
        return false;
    QSqlQuery probe(connection.database());
    // `WHERE 0 = 1` returns no rows but still fails when a table or column is missing.
    return probe.exec(QStringLiteral("SELECT %1 FROM GS WHERE 0 = 1").arg(FieldColumns))
        && probe.exec(QStringLiteral("SELECT Aut_ID, Title FROM INF WHERE 0 = 1"));
}

// Writes the tables and the starting layout into a new, empty file; the reason when that
// fails (the caller throws the half-made file away).
QString writeNewFile(const QString &path)
{
    LocalSqliteConnection connection(path, LocalSqliteConnection::Access::ReadWrite);
    if (!connection.open())
        return connection.database().lastError().text();
    QSqlDatabase db = connection.database();
    QSqlQuery query(db);
    const QString statements[] = {
        QStringLiteral("CREATE TABLE GS (Aut_ID INTEGER PRIMARY KEY AUTOINCREMENT, isSel INTEGER NOT NULL DEFAULT 0, FieldTitle TEXT, "
                       "FieldName TEXT, FLen INTEGER, KV TEXT, FV TEXT, DefaultValue TEXT)"),
        QStringLiteral("CREATE TABLE INF (Aut_ID INTEGER PRIMARY KEY AUTOINCREMENT, Title TEXT)"),
        QStringLiteral("INSERT INTO INF (Title) VALUES ('自定义格式')"),
    };
    // Tables and rows are committed together. An early return leaves them uncommitted, and the
    // caller discards the file.
    if (!db.transaction())
        return db.lastError().text();
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            return query.lastError().text();
    }
    // PLU number, barcode, name and price separated by commas; the other slots unused.
    struct Field
    {
        int selected;
        const char *title;
        int length;
        const char *pad;
        const char *separator;
    };
    // Four fields are selected. The PLU number is 4 wide, padded with "0". Commas separate the
    // fields, and the price, last, has no separator.
    const Field start[] = {{1, "PLU编号", 4, "0", ","}, {1, "条码", 0, "", ","}, {1, "货品名称", 0, "", ","}, {1, "单价", 0, "", ""}};
    if (!query.prepare(QStringLiteral("INSERT INTO GS (isSel, FieldTitle, FieldName, FLen, KV, FV, DefaultValue) VALUES (?, ?, ?, ?, ?, ?, '')")))
        return query.lastError().text();
    // Every file gets FieldSlots rows; slots past the four starting fields are unselected.
    for (int slot = 0; slot < ScaleFormatDatabase::FieldSlots; ++slot) {
        const Field f = slot < int(std::size(start)) ? start[slot] : Field{0, "固定格式", 0, "", ""};
        const QString title = QString::fromUtf8(f.title);
        // Bound in placeholder order: isSel, FieldTitle, FieldName (derived from the title), FLen,
        // KV, FV. DefaultValue is always ''.
        for (const QVariant &value : {QVariant(f.selected), QVariant(title), QVariant(UserPluLayout::fieldNameOfTitle(title)),
                                      QVariant(f.length), QVariant(QString::fromUtf8(f.pad)), QVariant(QString::fromUtf8(f.separator))})
            query.addBindValue(value);
        if (!query.exec())
            return query.lastError().text();
    }
    if (!db.commit())
        return db.lastError().text();
    return QString();
}

// Makes the file under a temporary name and renames it when complete, so that another
// program never finds a half-made format database.
QString createFile(const QString &path)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(target.absolutePath()));
    // The temporary file sits in the target's folder, so the rename stays on one file system.
    // QTemporaryFile fills in the XXXXXX.
    QTemporaryFile temporary(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX.tmp")));
    if (!temporary.open())
        return temporary.errorString();
    // Closed so the SQLite connection can open it by name. The object still deletes the file on
    // destruction unless auto-remove is turned off.
    temporary.close();
    if (const QString error = writeNewFile(temporary.fileName()); !error.isEmpty())
        return error;
    QFile::setPermissions(temporary.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // QFile::rename does not overwrite, so a file that appeared meanwhile is kept and this one is
    // discarded.
    if (!QFile::rename(temporary.fileName(), path))
        return QStringLiteral("无法改名为 %1").arg(QDir::toNativeSeparators(path));
    temporary.setAutoRemove(false); // it is the format database now
    return QString();
}

} // namespace

ScaleFormatDatabase::ScaleFormatDatabase(QString path, std::unique_ptr<Database> db)
    : m_path(std::move(path))
    , m_db(std::move(db))
{
}

ScaleFormatDatabase::~ScaleFormatDatabase() = default;

ScaleFormatDatabase::Opening ScaleFormatDatabase::openIn(const QString &programFolder)
{
    Opening opening;
    const QString path = QDir(programFolder).filePath(RelativePath);
    // Only a missing file is made: anything else by that name may be someone's work.
    if (!QFileInfo::exists(path)) {
        if (const QString error = createFile(path); !error.isEmpty()) {
            opening.message = QStringLiteral("无法建立电子秤格式文件 %1：%2").arg(QDir::toNativeSeparators(path), error);
            return opening;
        }
    }
    // A freshly made file is probed too.
    if (!isFormatDatabase(path)) {
        opening.message = Unreadable + QDir::toNativeSeparators(path);
        return opening;
    }
    // A DbError from Database::open is reported the same way as a failed probe.
    try {
        DatabaseUrl url;
        url.engine = Engine::SQLite;
        url.path = path;
        opening.database.reset(new ScaleFormatDatabase(path, Database::open(url)));
    } catch (const DbError &) {
        opening.message = Unreadable + QDir::toNativeSeparators(path);
    }
    return opening;
}

void ScaleFormatDatabase::openFields(Dataset &fields)
{
    // The update table lets applyUpdates write edits back to GS.
    fields.setUpdateTable(QStringLiteral("GS"));
    fields.open(QStringLiteral("SELECT %1 FROM GS ORDER BY Aut_ID").arg(FieldColumns));
}

void ScaleFormatDatabase::openName(Dataset &name)
{
    name.setUpdateTable(QStringLiteral("INF"));
    // Only the first INF row is read as the name.
    name.open(QStringLiteral("SELECT Aut_ID, Title FROM INF ORDER BY Aut_ID LIMIT 1"));
}

void ScaleFormatDatabase::save(Dataset &fields, Dataset &name)
{
    // Both datasets are written in one transaction. A row still being edited is posted first so it
    // is included.
    Transaction transaction(*m_db);
    for (Dataset *rows : {&fields, &name}) {
        if (rows->isEditing())
            rows->post();
        rows->applyUpdates();
    }
    transaction.commit();
}

UserPluLayout ScaleFormatDatabase::layout()
{
    // Fresh datasets read what is stored now, not unsaved edits in a form.
    Dataset fields(*m_db);
    Dataset name(*m_db);
    openFields(fields);
    openName(name);
    return layoutOf(fields, name);
}

bool ScaleFormatDatabase::isSelected(const QVariant &value)
{
    // The text "True" in any case, or any non-zero number, counts as selected. Other text reads as
    // 0.
    return value.toString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || value.toInt() != 0;
}

UserPluLayout ScaleFormatDatabase::layoutOf(const Dataset &fields, const Dataset &name)
{
    UserPluLayout layout;
    // The title stays empty when INF is closed or has no row.
    if (name.isOpen() && !name.isEmpty())
        layout.title = name.valueAt(0, name.fieldIndex(u"Title")).toString();
    if (!fields.isOpen())
        return layout;
    const int selected = fields.fieldIndex(u"isSel"), fieldName = fields.fieldIndex(u"FieldName"), length = fields.fieldIndex(u"FLen"),
              pad = fields.fieldIndex(u"KV"), separator = fields.fieldIndex(u"FV"), fixedValue = fields.fieldIndex(u"DefaultValue");
    for (int row = 0; row < fields.rowCount(); ++row) {
        // Only FieldName is trimmed. A NULL FLen reads as 0.
        layout.fields.append({isSelected(fields.valueAt(row, selected)), fields.valueAt(row, fieldName).toString().trimmed(),
                              fields.valueAt(row, length).toInt(), fields.valueAt(row, pad).toString(),
                              fields.valueAt(row, separator).toString(), fields.valueAt(row, fixedValue).toString()});
    }
    return layout;
}

} // namespace pk
