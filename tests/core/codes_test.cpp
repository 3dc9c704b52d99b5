#include "core/codes.h"
#include "core/database.h"
#include "core/dberror.h"
#include "core/pinyin.h"
#include "core/sqldialect.h"

#include <gtest/gtest.h>

TEST(ZeroPad, PadsShortValuesOnly)
{
    EXPECT_EQ(pk::zeroPad(3, QStringLiteral("7")), QStringLiteral("007"));
    EXPECT_EQ(pk::zeroPad(3, QStringLiteral("1234")), QStringLiteral("1234"));
    EXPECT_EQ(pk::zeroPad(0, QString()), QString());
    EXPECT_EQ(pk::zeroPad(4, QString()), QStringLiteral("0000"));
}

TEST(TreeCodes, LevelsParentsAndNextCodes)
{
    using namespace pk::treecode;
    EXPECT_EQ(level(u""), 0);
    EXPECT_EQ(level(u"0003"), 1);
    EXPECT_EQ(level(u"00030001"), 2);
    EXPECT_EQ(level(u"000300010002000400050"), 5); // a stray character does not make a level
    EXPECT_EQ(parent(u"00030001"), QStringLiteral("0003"));
    EXPECT_EQ(parent(u"0003"), QString());

    EXPECT_EQ(next(QString(), QString()), QStringLiteral("0001"));
    EXPECT_EQ(next(QStringLiteral("0003"), QString()), QStringLiteral("00030001"));
    EXPECT_EQ(next(QString(), QStringLiteral("0005")), QStringLiteral("0006")); // gaps are not reused
    EXPECT_EQ(next(QStringLiteral("0003"), QStringLiteral("00030999")), QStringLiteral("00031000"));
    EXPECT_FALSE(next(QString(), QStringLiteral("9999")).has_value());
    EXPECT_FALSE(next(QString(), QStringLiteral("00x1")).has_value());
}

TEST(Ean13, CheckDigits)
{
    EXPECT_EQ(pk::ean13CheckDigit(u"690123456789"), 2);
    EXPECT_EQ(pk::ean13CheckDigit(u"400638133393"), 1);
    EXPECT_EQ(pk::ean13CheckDigit(u"000000000000"), 0);
    EXPECT_EQ(pk::ean13CheckDigit(u"200000000019"), 0); // weighted sum 10: "0", never "10"
    EXPECT_FALSE(pk::ean13CheckDigit(u"69012345678").has_value());
    EXPECT_FALSE(pk::ean13CheckDigit(u"69012345678x").has_value());
}

TEST(Pinyin, EveryHanCharacterGetsItsInitial)
{
    struct Case { const char16_t *name; const char16_t *initials; };
    const Case cases[] = {
        {u"可口可乐", u"KKKL"},              // first level of GB2312
        {u"啊座压", u"AZY"},                 // range bounds: 啊 45217, 座 55289, 压 53689
        {u"厦门长江", u"XMCJ"},              // polyphones keep the range answer (Unihan reads 厦 shà, 长 zhǎng first)
        {u"雪碧", u"XB"},                    // 雪 lies in the gap 53641-53689 of the ranges
        {u"西湖小学食堂", u"XHXXST"},        // so does 学
        {u"德芙", u"DF"},                    // 芙: second level
        {u"亍丌", u"CJ"},                    // the first two second-level characters
        {u"锕嗯噢", u"ANO"},                 // readings ā, ń, ō: the initial loses its diacritic
        {u"䶮", u"Y"},                       // outside GB2312, in the Basic Multilingual Plane
        {u"𠀀𠀁", u"HQ"},                    // outside the Basic Multilingual Plane
        {u"𠀂雪", u"𠀂X"},                   // a character without a Mandarin reading stays whole
        {u"\xD840雪", u"\xD840X"},           // a lone surrogate is copied and does not swallow the next character
        {u"A4纸", u"A4Z"},                   // Latin letters and digits stay as typed
        {u"ABC可乐123", u"ABCKL123"},
        {u"（特价）牛奶 1L/盒", u"（TJ）NN 1L/H"}, // punctuation and spaces, full-width or not
        {u"", u""},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(pk::pinyinInitials(name), QString::fromUtf16(c.initials));
    }
}

TEST(DatabaseUrl, ParsesBothEngines)
{
    auto sqlite = pk::DatabaseUrl::parse(QStringLiteral("sqlite:/var/lib/shop/base.db"));
    ASSERT_TRUE(sqlite);
    EXPECT_EQ(sqlite->engine, pk::Engine::SQLite);
    EXPECT_EQ(sqlite->path, QStringLiteral("/var/lib/shop/base.db"));

    auto socket = pk::DatabaseUrl::parse(QStringLiteral("postgresql://postgres@%2Ftmp%2Fpgdir:54391/postgres"));
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->engine, pk::Engine::PostgreSQL);
    EXPECT_EQ(socket->host, QStringLiteral("/tmp/pgdir"));
    EXPECT_EQ(socket->port, 54391);
    EXPECT_EQ(socket->user, QStringLiteral("postgres"));
    EXPECT_EQ(socket->databaseName, QStringLiteral("postgres"));

    auto full = pk::DatabaseUrl::parse(QStringLiteral("postgresql://shop:p%40ss%3Aword@db.example.com/chain"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->password, QStringLiteral("p@ss:word"));
    EXPECT_EQ(full->host, QStringLiteral("db.example.com"));
    EXPECT_EQ(full->port, -1);
    EXPECT_EQ(full->toString(), QStringLiteral("postgresql://shop@db.example.com/chain"));
    EXPECT_EQ(pk::DatabaseUrl::parse(full->toString(pk::DatabaseUrl::Password::Included))->password, QStringLiteral("p@ss:word"));

    QString error;
    for (const char *bad : {"mysql://x/y", "sqlite:", "postgresql://u@h:99999/d", "postgresql://u@h:abc/d"}) {
        EXPECT_FALSE(pk::DatabaseUrl::parse(QString::fromLatin1(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(DbErrors, ClassifiedByNativeCodeAndMappedToTheUsersMessages)
{
    using pk::DbErrorKind;
    struct Case { const char *driver; const char *code; DbErrorKind kind; };
    const Case cases[] = {
        {"QSQLITE", "1555", DbErrorKind::DuplicateKey}, {"QSQLITE", "2067", DbErrorKind::DuplicateKey},
        {"QSQLITE", "787", DbErrorKind::ForeignKey},    {"QSQLITE", "1299", DbErrorKind::NotNull},
        {"QSQLITE", "275", DbErrorKind::InvalidValue},  {"QSQLITE", "1", DbErrorKind::Other},
        {"QPSQL", "23505", DbErrorKind::DuplicateKey},  {"QPSQL", "23503", DbErrorKind::ForeignKey},
        {"QPSQL", "23502", DbErrorKind::NotNull},       {"QPSQL", "22001", DbErrorKind::InvalidValue},
        {"QPSQL", "42601", DbErrorKind::Other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pk::classifyNativeCode(QString::fromLatin1(c.driver), QString::fromLatin1(c.code)), c.kind) << c.driver << c.code;

    using pk::StatementKind;
    const pk::DbError duplicate(DbErrorKind::DuplicateKey, StatementKind::Insert, QStringLiteral("UNIQUE constraint failed"));
    const pk::DbError codeInUse(DbErrorKind::ForeignKey, StatementKind::Update, QStringLiteral("FOREIGN KEY constraint failed"));
    const pk::DbError rowInUse(DbErrorKind::ForeignKey, StatementKind::Delete, QStringLiteral("FOREIGN KEY constraint failed"));
    const pk::DbError other(DbErrorKind::NotNull, StatementKind::Insert, QStringLiteral("NOT NULL constraint failed: B_Bank.B_Name"));
    EXPECT_EQ(pk::saveErrorMessage(duplicate), QStringLiteral("编号---重复！ 请重新输入！！！"));
    EXPECT_EQ(pk::saveErrorMessage(codeInUse), QStringLiteral("发生了业务，编号不可以修改"));
    EXPECT_EQ(pk::saveErrorMessage(other), other.text());
    EXPECT_EQ(pk::deleteErrorMessage(rowInUse), QStringLiteral("该数据已经发生了业务所以不能删除！！！"));
    EXPECT_EQ(pk::deleteErrorMessage(other), other.text());

    EXPECT_EQ(pk::statementKindOf(u"  update B_Bank set B_ID=?"), StatementKind::Update);
    EXPECT_EQ(pk::statementKindOf(u"DELETE FROM B_Bank"), StatementKind::Delete);
    EXPECT_EQ(pk::statementKindOf(u"Insert B_Unit (Class) values (?)"), StatementKind::Insert);
    EXPECT_EQ(pk::statementKindOf(u"with x as (select 1) select * from x"), StatementKind::Select);
}

TEST(SqlDialect, EscapesLikeWildcardsAndChecksIdentifiers)
{
    EXPECT_EQ(pk::SqlDialect::escapeLike(QStringLiteral("a'b%_\\")), QStringLiteral("a'b\\%\\_\\\\"));
    EXPECT_TRUE(pk::SqlDialect::isPlainIdentifier(u"G_PinYin"));
    EXPECT_TRUE(pk::SqlDialect::isPlainIdentifier(u"cal1sum"));
    for (const char16_t *bad : {u"", u"1abc", u"a b", u"a;drop", u"\"x\"", u"名称", u"G.TypeID"})
        EXPECT_FALSE(pk::SqlDialect::isPlainIdentifier(bad));
}
