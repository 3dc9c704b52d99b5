/*
 * Tests the list query helpers that turn a user's find condition and a tree selection into SQL
 * with bound parameters. findPredicate builds a condition from a column, the layout's column list,
 * a data type, an operator token and a value; treePredicate builds the tree's condition; and
 * listStatement combines both onto a base select, with C.C_ID as its last argument. The codes
 * helper runs the result and returns the client codes in order. A second test checks that column
 * names outside the list or carrying extra SQL are refused with DbError.
 */
#include "support/testdatabase.h"

#include "core/listquery.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace pk;
using namespace pk::listquery;

namespace {

// Runs the list statement over a few clients and returns their codes in order.
QStringList codes(Database &db, const Predicate &find, const Predicate &tree = {})
{
    // Runs the combined statement's sql with its params and collects the first column of each row.
    const Predicate statement = listStatement(QStringLiteral("SELECT C.C_ID FROM B_Client C"), find, tree, QStringLiteral("C.C_ID"));
    QSqlQuery rows = db.exec(statement.sql, statement.params);
    QStringList found;
    while (rows.next())
        found << rows.value(0).toString();
    return found;
}

} // namespace

TEST(ListQuery, FindConditionsSelectTheRowsTheUserMeant)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    db.execute(QStringLiteral("INSERT INTO B_ClientType (TypeID, T_Name) VALUES ('01', '零售'), ('02', '批发')"));
    // The names are chosen so that case, prefix, suffix and the underscore set them apart:
    // 'ab_超市', 'Abc便利' and 'xab'.
    db.execute(QStringLiteral("INSERT INTO B_Client (C_ID, C_Name, TypeID, C_BeforePay, C_isStop) VALUES "
                              "('A1', 'ab_超市', '01', 10, 0), ('A2', 'Abc便利', '02', 250.5, 1), ('A3', 'xab', '01', 0, 0)"));
    const QStringList columns{QStringLiteral("C_ID"), QStringLiteral("C_Name"), QStringLiteral("TypeID"), QStringLiteral("C_BeforePay"),
                              QStringLiteral("C_isStop")};
    struct Case
    {
        const char *what;
        QString column;
        int dataType;
        QString word;
        QVariant value;
        QStringList expected;
    };
    // Each case's operator word passes through operatorToken before findPredicate. For example,
    // "b_" matches only A1; if the underscore were a wildcard, 'Abc便利' would match too. A lone
    // quote matches nothing and does not break the statement.
    const Case cases[] = {
        {"contains, any case", "C.C_Name", Text, "包含", "AB", {"A1", "A2", "A3"}},
        {"begins with", "C.C_Name", Text, "前字符为", "ab", {"A1", "A2"}},
        {"ends with", "C.C_Name", Text, "后字符为", "ab", {"A3"}},
        {"equals", "C.C_Name", Text, "等于", "xab", {"A3"}},
        {"wildcards typed are plain characters", "C.C_Name", Text, "包含", "b_", {"A1"}},
        {"a quote is only a quote", "C.C_Name", Text, "包含", "'", {}},
        {"number at least", "C.C_BeforePay", Number, "大于等于", 10.0, {"A1", "A2"}},
        {"number not equal", "C.C_BeforePay", Number, "不等于", 0.0, {"A1", "A2"}},
        {"value list", "C.TypeID", ValueList, "等于", "02", {"A2"}},
        {"ticked box", "C.C_isStop", Boolean, "等于", true, {"A2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Predicate find = findPredicate(db, c.column, columns, c.dataType, operatorToken(c.word), c.value);
        EXPECT_EQ(codes(db, find), c.expected);
    }

    // With the tree's condition the find condition is narrowed further.
    const Predicate contains = findPredicate(db, QStringLiteral("C.C_Name"), columns, Text, QStringLiteral("LIKE"), QStringLiteral("ab"));
    // The tree condition TypeID = '01' narrows the 'ab' match from three clients to A1 and A3.
    EXPECT_EQ(codes(db, contains, treePredicate(db, QStringLiteral("C.TypeID"), QStringLiteral("01"), false)), (QStringList{"A1", "A3"}));
    // With '%' and the flag set, the tree condition keeps all three clients.
    EXPECT_EQ(codes(db, {}, treePredicate(db, QStringLiteral("C.TypeID"), QStringLiteral("%"), true)), (QStringList{"A1", "A2", "A3"}));
}

TEST(ListQuery, NamesFromTheLayoutAreChecked)
{
    test::ScratchDatabase scratch;
    Database &db = scratch.db();
    const QStringList columns{QStringLiteral("C_Name")};
    // Names outside the column list, or followed by a statement, a comment marker or an extra
    // qualifier, are all refused before anything runs.
    for (const char *column : {"C.C_Remark", "C.C_Name; DROP TABLE B_Client", "C.C_Name--", "a.b.C_Name"}) {
        SCOPED_TRACE(column);
        EXPECT_THROW(findPredicate(db, QString::fromLatin1(column), columns, Text, QStringLiteral("LIKE"), QStringLiteral("x")), DbError);
    }
    EXPECT_THROW(treePredicate(db, QStringLiteral("C.TypeID OR 1=1"), QStringLiteral("01"), false), DbError);
    // An empty word falls back to equality.
    EXPECT_EQ(operatorToken(QString()), QStringLiteral("="));
    EXPECT_EQ(operatorToken(QStringLiteral("属于")), QStringLiteral("%LIKE%"));
}
