#include "support/testdatabase.h"

#include "core/dataset.h"
#include "core/dberror.h"
#include "services/dictionaries/basicdatacollection.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace pk;

namespace {

const CollectedTable &tableOf(const char *name)
{
    for (const CollectedTable &t : BasicDataCollection::tables()) {
        if (t.table == QLatin1StringView(name))
            return t;
    }
    throw std::logic_error(name);
}

class BasicDataTest : public ::testing::Test
{
protected:
    QStringList codesAndLevels()
    {
        QStringList rows;
        QSqlQuery q = db.exec(QStringLiteral("SELECT TypeID, LevelNum, Name FROM B_GoodsType ORDER BY TypeID"));
        while (q.next())
            rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return rows;
    }

    void addRow(Dataset &rows, const QString &name, const QString &code = QString())
    {
        rows.append();
        if (!code.isEmpty())
            rows.setValue(u"TypeID", code);
        rows.setValue(u"Name", name);
        rows.post();
    }

    test::ScratchDatabase scratch;
    Database &db = scratch.db();
};

} // namespace

// New rows of a tree are numbered in grid order, at the top or as children of the chosen
// parent by the parent's own children (never by its grandchildren).
TEST_F(BasicDataTest, NewTreeRowsAreNumberedUnderTheirParent)
{
    struct Case
    {
        const char *existing; // INSERT values, or empty
        const char *parent;
        QStringList expected;
    };
    const Case cases[] = {
        {"", "", {"0001 1 新1", "0002 1 新2", "0003 1 新3"}},
        {"('0009', 1, '九')", "", {"0009 1 九", "0010 1 新1", "0011 1 新2", "0012 1 新3"}},
        {"('0001', 1, '甲'), ('0002', 1, '乙')", "0001",
         {"0001 1 甲", "00010001 2 新1", "00010002 2 新2", "00010003 2 新3", "0002 1 乙"}},
        {"('0001', 1, '甲'), ('00010004', 2, '子'), ('000100040009', 3, '孙')", "0001",
         {"0001 1 甲", "00010004 2 子", "000100040009 3 孙", "00010005 2 新1", "00010006 2 新2", "00010007 2 新3"}},
    };
    const BasicDataCollection collection(db);
    for (const Case &c : cases) {
        db.execute(QStringLiteral("DELETE FROM B_GoodsType"));
        if (*c.existing)
            db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, LevelNum, Name) VALUES ") + QString::fromUtf8(c.existing));
        Dataset rows(db);
        collection.open(rows, tableOf("B_GoodsType"));
        for (const char *name : {"新1", "新2", "新3"})
            addRow(rows, QString::fromUtf8(name));
        EXPECT_FALSE(collection.save(rows, tableOf("B_GoodsType"), QString::fromLatin1(c.parent)).has_value());
        QStringList expected;
        for (const auto &e : c.expected)
            expected << e;
        EXPECT_EQ(codesAndLevels(), expected) << c.existing;
    }
}

// A refused or failed save writes nothing and leaves the rows pending as typed.
TEST_F(BasicDataTest, RefusedOrFailedSaveWritesNothing)
{
    db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, LevelNum, Name) VALUES ('0001', 1, '甲')"));
    const BasicDataCollection collection(db);
    Dataset rows(db);
    collection.open(rows, tableOf("B_GoodsType"));
    addRow(rows, QStringLiteral("新"));
    addRow(rows, QString());
    const auto refusal = collection.save(rows, tableOf("B_GoodsType"), QString());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->emptyColumn, QStringLiteral("Name"));
    EXPECT_EQ(rows.currentRow(), 2);
    EXPECT_EQ(codesAndLevels(), QStringList{QStringLiteral("0001 1 甲")});

    // A code typed by hand that exists already: the database refuses, the new rows stay
    // pending without the codes the save gave them.
    rows.setValue(u"Name", QStringLiteral("重"));
    rows.setValue(u"TypeID", QStringLiteral("0001"));
    rows.post();
    EXPECT_THROW(collection.save(rows, tableOf("B_GoodsType"), QString()), DbError);
    EXPECT_EQ(codesAndLevels(), QStringList{QStringLiteral("0001 1 甲")});
    EXPECT_TRUE(rows.hasCachedUpdates());
    EXPECT_TRUE(rows.valueAt(1, rows.fieldIndex(u"TypeID")).toString().isEmpty());

    // A code typed by hand is kept, with its level.
    rows.setCurrentRow(2);
    rows.setValue(u"TypeID", QStringLiteral("0005"));
    rows.post();
    EXPECT_FALSE(collection.save(rows, tableOf("B_GoodsType"), QString()).has_value());
    EXPECT_EQ(codesAndLevels(), (QStringList{QStringLiteral("0001 1 甲"), QStringLiteral("0002 1 新"), QStringLiteral("0005 1 重")}));
}
