/*
 * Checks code allocation in TreeTable against a scratch database. Each case seeds B_Area rows,
 * builds a TreeTable over that table and its code column, and compares the code, level and refusal
 * that sibling() or child() returns. Further tests cover hasDescendants on a code that holds a
 * LIKE wildcard. They also cover the table's own rule that a level must agree with the code's
 * length, and that a table name carrying a second statement makes the constructor throw.
 */
#include "support/testdatabase.h"

#include "core/treetable.h"

#include <gtest/gtest.h>

using namespace pk;

namespace {

// Writes one B_Area row per code, with the level set to the code length divided by four. So "0001"
// is level 1 and "00010001" is level 2, while a three-character code such as "000" would get level
// 0.
void insertAreas(Database &db, const QStringList &codes)
{
    for (const QString &code : codes)
        db.execute(QStringLiteral("INSERT INTO B_Area (AreaID, Name, LevelNum) VALUES (?, ?, ?)"),
                   {code, QString(QStringLiteral("地区") + code), int(code.size() / 4)});
}

} // namespace

TEST(TreeTable, NewCodes)
{
    // Each case holds the rows already present, whether a child or a sibling is asked for and from
    // which code, and the expected code, level and refusal. An empty refusal means a code is
    // expected.
    struct Case
    {
        const char *what;
        QStringList existing;
        bool child;
        QString from;
        QString code;
        int level;
        QString refusal;
    };
    // Five four-character segments, the deepest code the cases use; the "no sixth level" case
    // shows that a child of it is refused with TooDeep.
    const QString deepest = QStringLiteral("00010001000100010001");
    // Worked cases: with 0001, 0002 and 0005 present, the sibling of 0002 is 0006, one past the
    // highest code at that level. With 00010002 and 00011000 present, the child of 0001 is
    // 00010003, because the segment 1000 is not counted.
    const Case cases[] = {
        {"empty table, sibling", {}, false, {}, QStringLiteral("0001"), 1, {}},
        {"gaps are not reused", {"0001", "0002", "0005"}, false, QStringLiteral("0002"), QStringLiteral("0006"), 1, {}},
        {"sibling of a child stays under its parent", {"0001", "0002", "00010003", "00020007"}, false, QStringLiteral("00010003"),
         QStringLiteral("00010004"), 2, {}},
        {"first child", {"0001", "0002"}, true, QStringLiteral("0002"), QStringLiteral("00020001"), 2, {}},
        {"children beyond 0999 are not looked at", {"0001", "00010002", "00011000"}, true, QStringLiteral("0001"),
         QStringLiteral("00010003"), 2, {}},
        {"sibling at level five", {"0001", "00010001", "000100010001", "0001000100010001", deepest}, false, deepest,
         QStringLiteral("00010001000100010002"), 5, {}},
        {"no sixth level", {"0001", "00010001", "000100010001", "0001000100010001", deepest}, true, deepest, {}, 5, TreeTable::TooDeep},
        {"level used up", {"9999"}, false, QStringLiteral("9999"), {}, 1, TreeTable::LevelFull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scratch database per case, so rows seeded for one case never reach the next.
        test::ScratchDatabase scratch;
        insertAreas(scratch.db(), c.existing);
        TreeTable tree(scratch.db(), QStringLiteral("B_Area"), QStringLiteral("AreaID"));
        // The same NewNode is checked for both kinds of request; on a refusal the code stays empty
        // and the level still reports the level of the starting code (5 for the deepest code, 1
        // for 9999).
        const TreeTable::NewNode node = c.child ? tree.child(c.from) : tree.sibling(c.from);
        EXPECT_EQ(node.code, c.code);
        EXPECT_EQ(node.level, c.level);
        EXPECT_EQ(node.refusal, c.refusal);
    }
}

TEST(TreeTable, DescendantsAndCodesThatAreNotPatterns)
{
    test::ScratchDatabase scratch;
    insertAreas(scratch.db(), {"0001", "00010001", "0002", "0_03"});
    TreeTable tree(scratch.db(), QStringLiteral("B_Area"), QStringLiteral("AreaID"));
    // Only 0001 has a row below it (00010001); 0002 and the deepest code have none.
    EXPECT_TRUE(tree.hasDescendants(QStringLiteral("0001")));
    EXPECT_FALSE(tree.hasDescendants(QStringLiteral("00010001")));
    EXPECT_FALSE(tree.hasDescendants(QStringLiteral("0002")));
    // "_" is a wildcard to LIKE; here it is only a character of the code.
    EXPECT_FALSE(tree.hasDescendants(QStringLiteral("0_03")));
}

TEST(TreeTable, LevelMustAgreeWithCode)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    // Each pair breaks the code/level rule. In order: a level too high for one segment, a level
    // too low for two, a code that is not a whole number of segments, and six segments, one more
    // than the allocator allows.
    for (const auto &[code, level] : {std::pair{"0001", 2}, {"00010001", 1}, {"000", 1}, {"000100010001000100010001", 6}}) {
        SCOPED_TRACE(code);
        try {
            db.execute(QStringLiteral("INSERT INTO B_GoodsType (TypeID, Name, LevelNum) VALUES (?, '饮料', ?)"), {QString::fromLatin1(code), level});
            ADD_FAILURE() << "a row whose level disagrees with its code was written";
        } catch (const DbError &e) {
            // Three error kinds are accepted, so the check holds whichever rule the database
            // applies first; the error text is printed if the kind is none of them.
            EXPECT_TRUE(e.kind() == DbErrorKind::InvalidValue || e.kind() == DbErrorKind::TextTooLong || e.kind() == DbErrorKind::Other)
                << e.text().toStdString();
        }
    }
    // A table name carrying a second statement makes the constructor itself throw DbError.
    EXPECT_THROW(TreeTable(db, QStringLiteral("B_Area; DROP TABLE B_Area"), QStringLiteral("AreaID")), DbError);
}
