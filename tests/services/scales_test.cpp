/*
 * Checks the label scale settings and the scale format database. ScaleSettingsBook opens the
 * single settings row into a Dataset, adding a default row when the table is empty. Its save
 * checks the code and value positions in a fixed order and returns the first refusal without
 * writing, or writes a code length derived from the positions. ScaleFormatDatabase::openIn creates
 * DZC/Model.db in a folder on first use, and edits made through its fields and name Datasets
 * survive a later opening. A file there that is not a format database is reported and left byte
 * for byte as it was.
 */
#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/scales/scalesettings.h"
#include "services/scales/scaleformatdatabase.h"
#include "services/scales/scalesettingsbook.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Members are initialised in declaration order, so scratch must come before db, and db before the
// book and dataset built on it.
class ScaleSettingsTest : public ::testing::Test
{
protected:
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    ScaleSettingsBook book{db};
    Dataset settings{db};
};

// Returns an empty array when the file cannot be opened, so the byte comparisons below still give
// a result.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(ScaleSettingsTest, AnEmptyTableGetsItsFirstRow)
{
    // Emptying the table makes read report no settings. Opening the book must then add a default
    // row.
    db.execute(QStringLiteral("DELETE FROM B_DZCSet"));
    EXPECT_FALSE(ScaleSettings::read(db).has_value());
    book.open(settings);
    ASSERT_EQ(settings.rowCount(), 1);
    EXPECT_EQ(settings.value(u"DZC").toString(), QStringLiteral("顶尖"));
    EXPECT_EQ(settings.value(u"GEnd").toInt(), 7);
    // Opening again finds that row and adds none.
    Dataset again{db};
    // A second open on a fresh dataset must find the existing row instead of adding a second one.
    book.open(again);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM B_DZCSet")).toInt(), 1);
}

TEST_F(ScaleSettingsTest, PositionsAreCheckedInOrderAndTheCodeLengthFollowsThem)
{
    book.open(settings);
    // Clears all four positions, so each step below fills exactly one more field before the next
    // check refuses.
    for (const char16_t *column : {u"GBegin", u"GEnd", u"JSBegin", u"JSEnd"})
        settings.setValue(QStringView(column), QVariant());
    struct Step
    {
        const char16_t *column; // filled before the save
        QVariant value;
        const char *refusal;
    };
    // Each step must trip the next check in order: code from, code to, value from, value to, value
    // to ≥ 1, value to ≥ value from, then no overlap. With code 1–7, value 8–7 is refused, and
    // value 5–7 overlaps 1–7.
    const Step steps[] = {
        {nullptr, {}, "商品编号位从 不可以为空！"},
        {u"GBegin", 1, "商品编号位到 不可以为空！"},
        {u"GEnd", 7, "金额/重量位从 不可以为空！"},
        {u"JSBegin", 8, "金额/重量位到 不可以为空！"},
        {u"JSEnd", 0, "金额/重量位到 不可以小于 1！"},
        {u"JSEnd", 7, "金额/重量位到 不可以小于 金额/重量位从！"},
        {u"JSBegin", 5, "商品编号位与金额/重量位不可以重叠！"},
    };
    for (const Step &s : steps) {
        if (s.column)
            settings.setValue(QStringView(s.column), s.value);
        const std::optional<ScaleSettingsBook::Refusal> refusal = book.save(settings);
        ASSERT_TRUE(refusal.has_value()) << s.refusal;
        EXPECT_EQ(refusal->message, QString::fromUtf8(s.refusal));
    }
    // The stored value start is still 8, although the dataset last held 5.
    EXPECT_EQ(ScaleSettings::read(db)->valueBegin, 8) << "a refused save writes nothing";

    settings.setValue(u"JSBegin", 8);
    settings.setValue(u"JSEnd", 12);
    settings.setValue(u"GBegin", 2);
    settings.setValue(u"iLen", 3); // typed, and overruled by the positions
    settings.setValue(u"Prex", QStringLiteral("21"));
    // Code 2–7 (GEnd is still 7 from the steps) gives a length of 7 − 2 + 1 = 6, replacing the
    // typed 3. Value 8–12 does not overlap it.
    EXPECT_FALSE(book.save(settings).has_value());
    const ScaleSettings stored = *ScaleSettings::read(db);
    EXPECT_EQ(stored.codeLength, 6);
    EXPECT_EQ(stored.codeBegin, 2);
    EXPECT_EQ(stored.prefix, QStringLiteral("21"));
}

TEST(ScaleFormatDatabase, IsMadeOnFirstUseAndKeepsTheUsersLayout)
{
    QTemporaryDir folder;
    {
        // The scope closes this opening before the second one below, as the program would when it
        // exits.
        ScaleFormatDatabase::Opening opening = ScaleFormatDatabase::openIn(folder.path());
        ASSERT_TRUE(opening.database) << opening.message.toStdString();
        EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("DZC/Model.db"))));
        const UserPluLayout layout = opening.database->layout();
        EXPECT_EQ(layout.title, QStringLiteral("自定义格式"));
        ASSERT_EQ(layout.fields.size(), ScaleFormatDatabase::FieldSlots);
        QStringList selected;
        for (const UserPluField &f : layout.fields) {
            if (f.selected)
                selected << f.fieldName;
        }
        // A new database selects these four fields, in this order.
        EXPECT_EQ(selected, (QStringList{QStringLiteral("PLU"), QStringLiteral("G_BarCode"), QStringLiteral("G_Name"), QStringLiteral("G_SalePrice")}));

        Dataset fields(opening.database->db());
        Dataset name(opening.database->db());
        opening.database->openFields(fields);
        opening.database->openName(name);
        // Deselects row 1 and selects row 4, giving row 4 a default value. Both datasets are
        // written by the save below.
        fields.setValueAt(1, fields.fieldIndex(u"isSel"), 0);
        fields.setValueAt(4, fields.fieldIndex(u"isSel"), 1);
        fields.setValueAt(4, fields.fieldIndex(u"DefaultValue"), QStringLiteral("#"));
        name.setValue(u"Title", QStringLiteral("秤A"));
        opening.database->save(fields, name);
    }
    // Another opening, as the next time the program starts, finds the saved layout.
    const ScaleFormatDatabase::Opening again = ScaleFormatDatabase::openIn(folder.path());
    ASSERT_TRUE(again.database);
    const UserPluLayout layout = again.database->layout();
    EXPECT_EQ(layout.title, QStringLiteral("秤A"));
    EXPECT_FALSE(layout.fields.at(1).selected);
    EXPECT_TRUE(layout.fields.at(4).selected);
    // Row 1 is no longer selected, so no barcode appears. The lookup's "x" for the price field
    // prints as 0.00, and row 4's default value follows it with no separator.
    EXPECT_EQ(layout.line(3, [](const QString &) { return QVariant(QStringLiteral("x")); }), QStringLiteral("0003,x,0.00#")) << "PLU, name, price, then the fixed text";
}

TEST(ScaleFormatDatabase, AFileThatIsNoFormatDatabaseIsReportedAndLeftAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("DZC")));
    const QString path = folder.filePath(QStringLiteral("DZC/Model.db"));

    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // A file of one repeated byte, which is not an SQLite file at all.
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    ScaleFormatDatabase::Opening opening = ScaleFormatDatabase::openIn(folder.path());
    EXPECT_FALSE(opening.database);
    EXPECT_TRUE(opening.message.startsWith(ScaleFormatDatabase::Unreadable)) << opening.message.toStdString();
    // The failed opening must leave the file's bytes untouched.
    EXPECT_EQ(readAll(path), QByteArray(4096, '\x5a'));

    // An SQLite file of some other program.
    QFile::remove(path);
    {
        // A named connection, opened and closed inside the inner block.
        // QSqlDatabase::removeDatabase is meant to be called only after every QSqlDatabase handle
        // for it is gone.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery(other).exec(QStringLiteral("CREATE TABLE Notes (Text TEXT)"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other-program"));
    const QByteArray before = readAll(path);
    opening = ScaleFormatDatabase::openIn(folder.path());
    EXPECT_FALSE(opening.database);
    EXPECT_TRUE(opening.message.startsWith(ScaleFormatDatabase::Unreadable));
    EXPECT_EQ(readAll(path), before);
    // A valid SQLite file with some other schema is also refused, unchanged and without a
    // write-ahead log file left beside it.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}
