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

TEST(DbErrors, ClassifiedByNativeCode)
{
    using pk::DbErrorKind;
    struct Case { const char *driver; const char *code; DbErrorKind kind; };
    const Case cases[] = {
        {"QSQLITE", "1555", DbErrorKind::DuplicateKey}, {"QSQLITE", "2067", DbErrorKind::DuplicateKey},
        {"QSQLITE", "787", DbErrorKind::ForeignKey},    {"QSQLITE", "1299", DbErrorKind::NotNull},
        {"QSQLITE", "275", DbErrorKind::InvalidValue},  {"QSQLITE", "1", DbErrorKind::Other},
        {"QSQLITE", "8", DbErrorKind::ReadOnly},        {"QSQLITE", "1032", DbErrorKind::ReadOnly},   // READONLY_DBMOVED
        {"QSQLITE", "5", DbErrorKind::Busy},            {"QSQLITE", "517", DbErrorKind::Busy},        // BUSY_SNAPSHOT
        {"QSQLITE", "6", DbErrorKind::Busy},            {"QSQLITE", "262", DbErrorKind::Busy},        // LOCKED_SHAREDCACHE
        {"QSQLITE", "13", DbErrorKind::DiskFull},       {"QSQLITE", "26", DbErrorKind::NotADatabase},
        {"QSQLITE", "11", DbErrorKind::NotADatabase},   {"QSQLITE", "779", DbErrorKind::NotADatabase}, // CORRUPT_INDEX
        {"QSQLITE", "14", DbErrorKind::Connection},     {"QSQLITE", "1043", DbErrorKind::Other},      // CONSTRAINT_TRIGGER
        {"QSQLITE", "19", DbErrorKind::Other},          {"QSQLITE", "", DbErrorKind::Other},
        {"QPSQL", "23505", DbErrorKind::DuplicateKey},  {"QPSQL", "23503", DbErrorKind::ForeignKey},
        {"QPSQL", "23502", DbErrorKind::NotNull},       {"QPSQL", "22001", DbErrorKind::TextTooLong},
        {"QPSQL", "23514", DbErrorKind::InvalidValue},  {"QPSQL", "22003", DbErrorKind::InvalidValue},
        {"QPSQL", "25006", DbErrorKind::ReadOnly},      {"QPSQL", "55P03", DbErrorKind::Busy},
        {"QPSQL", "40P01", DbErrorKind::Busy},          {"QPSQL", "40001", DbErrorKind::Busy},
        {"QPSQL", "53100", DbErrorKind::DiskFull},      {"QPSQL", "53200", DbErrorKind::Other},
        {"QPSQL", "08006", DbErrorKind::Connection},    {"QPSQL", "08P01", DbErrorKind::Connection},
        {"QPSQL", "57P01", DbErrorKind::Connection},    {"QPSQL", "57P02", DbErrorKind::Connection},
        {"QPSQL", "57P03", DbErrorKind::Connection},    {"QPSQL", "57014", DbErrorKind::Other},      // query_canceled
        {"QPSQL", "42601", DbErrorKind::Other},         {"QPSQL", "", DbErrorKind::Other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pk::classifyNativeCode(QString::fromLatin1(c.driver), QString::fromLatin1(c.code)), c.kind) << c.driver << c.code;

    using pk::StatementKind;
    EXPECT_EQ(pk::statementKindOf(u"  update B_Bank set B_ID=?"), StatementKind::Update);
    EXPECT_EQ(pk::statementKindOf(u"DELETE FROM B_Bank"), StatementKind::Delete);
    EXPECT_EQ(pk::statementKindOf(u"Insert B_Unit (Class) values (?)"), StatementKind::Insert);
    EXPECT_EQ(pk::statementKindOf(u"with x as (select 1) select * from x"), StatementKind::Select);
}

TEST(DbErrors, UsersReadChineseAdviceNeverTheEnginesWordsAlone)
{
    using pk::DbError;
    using pk::StatementKind;
    auto engine = [](const char *driver, const char *code, const QString &text, StatementKind statement = StatementKind::Insert) {
        return DbError::fromEngine(QString::fromLatin1(driver), QString::fromLatin1(code), text, statement);
    };
    struct Case { DbError error; QString message; };
    const QString english = QStringLiteral("some words of the engine");
    const Case cases[] = {
        {engine("QSQLITE", "8", QStringLiteral("attempt to write a readonly database")),
         QStringLiteral("数据库是只读的，无法保存修改。请检查数据库文件的权限或联系管理员。")},
        {engine("QPSQL", "25006", QStringLiteral("cannot execute INSERT in a read-only transaction")),
         QStringLiteral("数据库是只读的，无法保存修改。请检查数据库文件的权限或联系管理员。")},
        {engine("QSQLITE", "5", QStringLiteral("database is locked")), QStringLiteral("数据库正忙（其他电脑正在保存数据），请稍后再试。")},
        {engine("QPSQL", "40P01", QStringLiteral("deadlock detected")), QStringLiteral("数据库正忙（其他电脑正在保存数据），请稍后再试。")},
        {engine("QSQLITE", "13", QStringLiteral("database or disk is full")), QStringLiteral("磁盘空间已满，数据没有保存。请清理磁盘后再试。")},
        {engine("QSQLITE", "26", QStringLiteral("file is not a database")), QStringLiteral("数据库文件已损坏或不是本系统的数据库。")},
        {engine("QPSQL", "22001", QStringLiteral("value too long for type character varying(40)")),
         QStringLiteral("输入的内容超过了允许的长度，请缩短后再保存。")},
        {engine("QPSQL", "08006", english), QStringLiteral("无法连接数据库：") + english},
        {engine("QPSQL", "23505", QStringLiteral("duplicate key value violates unique constraint")),
         QStringLiteral("编号---重复！ 请重新输入！！！")},
        {engine("QSQLITE", "787", QStringLiteral("FOREIGN KEY constraint failed"), StatementKind::Update),
         QStringLiteral("发生了业务，编号不可以修改")},
        {engine("QSQLITE", "787", QStringLiteral("FOREIGN KEY constraint failed"), StatementKind::Delete),
         QStringLiteral("该数据已经发生了业务所以不能删除！！！")},
        {engine("QPSQL", "42601", QStringLiteral("syntax error at or near \"x\"")),
         QStringLiteral("数据库操作失败：syntax error at or near \"x\"")},
        {DbError(pk::DbErrorKind::Concurrency, StatementKind::Update, QString()), QStringLiteral("数据已被其他用户修改，请刷新后再修改！")},
        // A text this program wrote for its users is shown as written.
        {DbError(pk::DbErrorKind::Other, StatementKind::Other, QStringLiteral("操作中的一步失败，全部修改已撤销。")),
         QStringLiteral("操作中的一步失败，全部修改已撤销。")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pk::userMessage(c.error), c.message) << c.error.nativeCode().toStdString();
        EXPECT_EQ(pk::saveErrorMessage(c.error), c.message) << c.error.nativeCode().toStdString();
    }

    // Every kind says something, in Chinese, also when the engine said nothing.
    for (const char *code : {"1", "8", "5", "13", "26", "275", "1299", "787", "14", "19"}) {
        for (const QString &text : {QString(), english}) {
            const DbError error = engine("QSQLITE", code, text);
            const QString message = pk::userMessage(error);
            EXPECT_FALSE(message.isEmpty()) << code;
            EXPECT_NE(message, text) << code;
            EXPECT_TRUE(message.front().script() == QChar::Script_Han) << code << ": " << message.toStdString();
            EXPECT_FALSE(message.endsWith(u'：')) << code;
        }
    }

    // The field a caller names goes into the message; SQLite's failed check is not claimed to be a length.
    DbError tooLong = engine("QPSQL", "22001", QStringLiteral("value too long for type character varying(40)"));
    tooLong.setField(QStringLiteral("客户简称"), 40);
    EXPECT_EQ(pk::userMessage(tooLong), QStringLiteral("“客户简称”的内容超过了 40 个字符，请缩短后再保存。"));
    DbError failedCheck = engine("QSQLITE", "275", QStringLiteral("CHECK constraint failed: length(\"C_Name\") <= 40"));
    failedCheck.setField(QStringLiteral("客户简称"), 40);
    EXPECT_EQ(pk::userMessage(failedCheck), QStringLiteral("“客户简称”的内容不符合要求（最多 40 个字符），请检查后再保存。"));
    DbError missing = engine("QSQLITE", "1299", QStringLiteral("NOT NULL constraint failed: B_Client.C_Name"));
    missing.setField(QStringLiteral("客户名称"));
    EXPECT_EQ(pk::userMessage(missing), QStringLiteral("“客户名称”不能为空，请填写后再保存。"));

    // A delete that ran into a reference in any statement means the row is in use.
    const DbError referenced = engine("QPSQL", "23503", english, StatementKind::Other);
    EXPECT_EQ(pk::deleteErrorMessage(referenced), QStringLiteral("该数据已经发生了业务所以不能删除！！！"));
    EXPECT_NE(pk::saveErrorMessage(referenced), QStringLiteral("该数据已经发生了业务所以不能删除！！！"));

    EXPECT_TRUE(engine("QPSQL", "55P03", english).isRetryable());
    EXPECT_TRUE(DbError::connectionReopened(StatementKind::Select, pk::messages::Reconnected).isRetryable());
    EXPECT_FALSE(engine("QPSQL", "08006", english).isRetryable());
    EXPECT_FALSE(engine("QSQLITE", "8", english).isRetryable());
}

TEST(SqlDialect, EscapesLikeWildcardsAndChecksIdentifiers)
{
    EXPECT_EQ(pk::SqlDialect::escapeLike(QStringLiteral("a'b%_\\")), QStringLiteral("a'b\\%\\_\\\\"));
    EXPECT_TRUE(pk::SqlDialect::isPlainIdentifier(u"G_PinYin"));
    EXPECT_TRUE(pk::SqlDialect::isPlainIdentifier(u"cal1sum"));
    for (const char16_t *bad : {u"", u"1abc", u"a b", u"a;drop", u"\"x\"", u"名称", u"G.TypeID"})
        EXPECT_FALSE(pk::SqlDialect::isPlainIdentifier(bad));
}
