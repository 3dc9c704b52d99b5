/*
 * Proposes and records code numbers. propose and proposeSegment scan the codes with the prefix
 * both in the table's column and in Dit_AutoID, and return the prefix with one more than the
 * highest number found after it, zero-padded; markUsed writes a saved code to Dit_AutoID so that
 * later scans still count it. Each method first checks table and column against the schema, as
 * their names go into the SQL text.
 */
#include "autoid.h"

#include "core/codes.h"
#include "core/database.h"
#include "core/schema/schema.h"

#include <QSqlQuery>

namespace pk {

void AutoIdService::checkColumn(const QString &table, const QString &column) const
{
    // An unknown table or column throws a schema DbError naming both.
    const schema::Table *definition = schema::Schema::instance().table(table);
    if (!definition || !definition->column(column))
        throw DbError(DbErrorKind::Schema, StatementKind::Select,
                      QStringLiteral("编号字段 %1.%2 不存在").arg(table, column));
}

QString AutoIdService::propose(const QString &table, const QString &column, const QString &text, int width,
                               int goodsCodeOption) const
{
    checkColumn(table, column);
    QString prefix = text;
    // For goods codes the text is a goods type id, replaced by that type's tNo, or by "00" when
    // the option is 1.
    if (table.compare(u"B_Goods", Qt::CaseInsensitive) == 0 && column.compare(u"G_ID", Qt::CaseInsensitive) == 0) {
        prefix = goodsCodeOption == 1
            ? QStringLiteral("00")
            : m_db.scalar(QStringLiteral("SELECT tNo FROM B_GoodsType WHERE TypeID = ?"), {text}).toString();
    }
    // At least one digit is kept even when the prefix fills the width: width 8 and prefix "0102"
    // leave 4 digits.
    const int digits = std::max(1, width - int(prefix.size()));

    // The highest number after the prefix among the codes in use and the codes marked used.
    const QString pattern = SqlDialect::escapeLike(prefix) + u'%';
    // escapeLike and ESCAPE '\\' make % and _ in the prefix match only themselves.
    const QString inTable = QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE ? ESCAPE '\\'")
                                .arg(m_db.quote(column), m_db.quote(table));
    const QString marked = QStringLiteral("SELECT Code FROM Dit_AutoID WHERE TableName = ? AND ColumnName = ? AND Code LIKE ? ESCAPE '\\'");
    qint64 highest = 0;
    auto scan = [&](QSqlQuery &codes) {
        while (codes.next()) {
            const QString code = codes.value(0).toString();
            // Codes shorter than prefix plus digits do not count: with prefix "01" and 4 digits,
            // "015" is skipped, while longer codes are read.
            if (code.size() - prefix.size() < digits)
                continue;
            bool ok = false;
            const qint64 n = QStringView(code).mid(prefix.size()).toLongLong(&ok);
            // toLongLong accepts a leading sign, so a code such as "01-5" is refused here.
            if (ok && n > highest && !code.mid(prefix.size()).startsWith(u'-') && !code.mid(prefix.size()).startsWith(u'+'))
                highest = n;
        }
    };
    QSqlQuery existing = m_db.exec(inTable, {pattern});
    scan(existing);
    // Table and column are compared in lower case, the way markUsed writes them.
    QSqlQuery used = m_db.exec(marked, {table.toLower(), column.toLower(), pattern});
    scan(used);
    // With prefix "01", width 6 and highest 42, the proposal is "010043"; with no match, highest
    // stays 0 and it is "010001".
    return prefix + zeroPad(digits, QString::number(highest + 1));
}

QString AutoIdService::proposeSegment(const QString &table, const QString &column, const QString &prefix, int digits) const
{
    checkColumn(table, column);
    // Each '_' matches exactly one character, so prefix "A" with 3 digits matches "A001" but not
    // "A0001".
    const QString pattern = SqlDialect::escapeLike(prefix) + QString(digits, u'_');
    qint64 highest = 0;
    auto scan = [&](QSqlQuery &codes) {
        while (codes.next()) {
            bool ok = false;
            const qint64 n = QStringView(codes.value(0).toString()).mid(prefix.size()).toLongLong(&ok);
            // Numbers below zero are skipped, and the highest is kept across both scans.
            if (ok && n >= 0)
                highest = std::max(highest, n);
        }
    };
    QSqlQuery existing = m_db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE ? ESCAPE '\\'").arg(m_db.quote(column), m_db.quote(table)),
                                   {pattern});
    scan(existing);
    QSqlQuery used = m_db.exec(QStringLiteral("SELECT Code FROM Dit_AutoID WHERE TableName = ? AND ColumnName = ? AND Code LIKE ? ESCAPE '\\'"),
                               {table.toLower(), column.toLower(), pattern});
    scan(used);
    return prefix + zeroPad(digits, QString::number(highest + 1));
}

QString AutoIdService::markUsed(const QString &table, const QString &column, const QString &text) const
{
    checkColumn(table, column);
    // Only the part before the first '@' is the code: "0105@01" marks "0105"; an empty code is
    // returned without a write.
    const QString code = text.section(u'@', 0, 0);
    if (code.isEmpty())
        return code;
    // All three columns form the conflict key and none is updated, so marking a recorded code
    // again leaves its one row as it is.
    const QString insert = m_db.dialect().upsert(QStringLiteral("Dit_AutoID"),
                                                 {QStringLiteral("TableName"), QStringLiteral("ColumnName"), QStringLiteral("Code")},
                                                 {QStringLiteral("TableName"), QStringLiteral("ColumnName"), QStringLiteral("Code")}, {});
    m_db.execute(insert, {table.toLower(), column.toLower(), code});
    return code;
}

} // namespace pk
