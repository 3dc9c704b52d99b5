/*
 * Builds the list screens' SQL out of parameterised pieces. operatorToken and operatorWords turn
 * the find bar's Chinese operator words into tokens and offer them by value kind. findPredicate
 * turns a column, a kind, a token and a value into a WHERE piece with bound values, and
 * treePredicate makes the filter tree's prefix match. listStatement joins base, find, tree and
 * ordering. Every column name passes through columnReference, which quotes each part with
 * Database::quote.
 */
#include "listquery.h"

#include "database.h"
#include "dberror.h"
#include "sqldialect.h"

#include <QDate>
#include <QHash>

namespace pk::listquery {

QString operatorToken(const QString &word)
{
    // The percent signs in the tokens do not spell the pattern; findPredicate does. For text,
    // "%LIKE" and "%LIKE%" give a prefix pattern and "LIKE%" a suffix pattern.
    static const QHash<QString, QString> tokens{
        {QStringLiteral("等于"), QStringLiteral("=")},         {QStringLiteral("不等于"), QStringLiteral("<>")},
        {QStringLiteral("大于等于"), QStringLiteral(">=")},    {QStringLiteral("小于等于"), QStringLiteral("<=")},
        {QStringLiteral("包含"), QStringLiteral("LIKE")},      {QStringLiteral("属于"), QStringLiteral("%LIKE%")},
        {QStringLiteral("前字符为"), QStringLiteral("%LIKE")}, {QStringLiteral("后字符为"), QStringLiteral("LIKE%")},
        {QStringLiteral("在...之间"), QStringLiteral("Between")},
    };
    return tokens.value(word, QStringLiteral("="));
}

// Kinds not listed here, None and Hidden among them, offer no operator words.
QStringList operatorWords(int dataType)
{
    switch (dataType) {
    case Boolean:
        return {QStringLiteral("等于")};
    case Text:
        return {QStringLiteral("包含"), QStringLiteral("等于"), QStringLiteral("前字符为"), QStringLiteral("后字符为")};
    case Number:
    case Date:
        return {QStringLiteral("等于"), QStringLiteral("不等于"), QStringLiteral("大于等于"), QStringLiteral("小于等于")};
    case ValueList:
        return {QStringLiteral("属于"), QStringLiteral("等于")};
    default:
        return {};
    }
}

QString columnReference(const Database &db, const QString &column)
{
    // "C.C_Name" splits into alias and column; a name with three or more parts is refused.
    const QStringList parts = column.split(u'.');
    if (parts.size() > 2)
        throw DbError(DbErrorKind::Schema, StatementKind::Select, QStringLiteral("列名无效：%1").arg(column));
    QStringList quoted;
    for (const QString &part : parts)
        quoted << db.quote(part); // refuses anything but a plain identifier
    return quoted.join(u'.');
}

namespace {

bool isComparison(const QString &token)
{
    return token == u"=" || token == u"<>" || token == u">=" || token == u"<=";
}

} // namespace

Predicate findPredicate(const Database &db, const QString &column, const QStringList &knownColumns, int dataType,
                        const QString &token, const QVariant &value)
{
    // Only the part after the last dot is checked, without regard to case; the alias is left to
    // columnReference.
    const QString field = column.section(u'.', -1);
    if (!knownColumns.contains(field, Qt::CaseInsensitive))
        throw DbError(DbErrorKind::Schema, StatementKind::Select, QStringLiteral("列表中没有列 %1").arg(column));
    const QString w = columnReference(db, column);
    const SqlDialect &dialect = db.dialect();
    const QString text = value.toString();

    switch (dataType) {
    case Text:
        if (token == u"LIKE")
            return {dialect.likePredicate(w), {QString(u'%' + SqlDialect::escapeLike(text) + u'%')}};
        if (token == u"%LIKE%" || token == u"%LIKE")
            return {dialect.likePredicate(w), {QString(SqlDialect::escapeLike(text) + u'%')}};
        if (token == u"LIKE%")
            return {dialect.likePredicate(w), {QString(u'%' + SqlDialect::escapeLike(text))}};
        // Any other text token compares for equality with the typed text.
        return {w + QStringLiteral(" = ?"), {text}};
    case Number:
        if (!isComparison(token))
            break;
        // Number takes only the four comparisons; the value is bound as a double. Any other token
        // breaks out to the throw at the end.
        return {w + u' ' + token + QStringLiteral(" ?"), {value.toDouble()}};
    case Date:
        // Dates are compared by day: a stored time of day must not hide the row.
        if (!isComparison(token))
            break;
        // The typed date is bound as a date-time at midnight.
        return {dialect.dateOf(w) + u' ' + token + QStringLiteral(" ?"), {QDateTime(value.toDate(), QTime(0, 0))}};
    case ValueList:
        // For a value list, any token holding LIKE gives a contains match; any other gives
        // equality.
        if (token.contains(QLatin1String("LIKE")))
            return {dialect.likePredicate(w), {QString(u'%' + SqlDialect::escapeLike(text) + u'%')}};
        return {w + QStringLiteral(" = ?"), {text}};
    case Boolean:
        if (!isComparison(token))
            break;
        // Booleans are bound as 1 or 0.
        return {w + u' ' + token + QStringLiteral(" ?"), {value.toBool() ? 1 : 0}};
    default:
        // Other kinds give an empty predicate, which listStatement leaves out.
        return {};
    }
    throw DbError(DbErrorKind::Schema, StatementKind::Select, QStringLiteral("运算符无效：%1").arg(token));
}

Predicate treePredicate(const Database &db, const QString &column, const QString &code, bool everything)
{
    const QString w = columnReference(db, column);
    if (everything)
        return {w + QStringLiteral(" LIKE ?"), {QStringLiteral("%")}};
    // A prefix match with backslash as the escape character: code "01" binds "01%".
    return {w + QStringLiteral(" LIKE ? ESCAPE '\\'"), {QString(SqlDialect::escapeLike(code) + u'%')}};
}

Predicate listStatement(const QString &base, const Predicate &find, const Predicate &tree, const QString &orderBy)
{
    // The parameters follow the order of their "?" markers: the find values first, then the
    // tree's.
    Predicate statement{base, {}};
    if (!find.isEmpty()) {
        statement.sql += QStringLiteral(" WHERE ") + find.sql;
        statement.params += find.params;
        if (!tree.isEmpty()) {
            statement.sql += QStringLiteral(" AND ") + tree.sql;
            statement.params += tree.params;
        }
    } else if (!tree.isEmpty()) {
        statement.sql += QStringLiteral(" WHERE ") + tree.sql;
        statement.params += tree.params;
    }
    if (!orderBy.isEmpty())
        statement.sql += QStringLiteral(" ORDER BY ") + orderBy;
    return statement;
}

} // namespace pk::listquery
