#include "storedinitials.h"

#include "database.h"
#include "pinyin.h"
#include "schema/schema.h"
#include "transaction.h"

#include <QSqlQuery>

#include <utility>
#include <vector>

namespace pk {

namespace {

// Each column that stores the initials of a name column of the same row.
struct StoredInitials
{
    const char16_t *table;
    const char16_t *name;
    const char16_t *initials;
};

constexpr StoredInitials Columns[] = {
    {u"B_Goods", u"G_Name", u"G_PinYin"},
    {u"B_Client", u"C_Name", u"CVJP"},
    {u"B_Vendor", u"V_Name", u"CVJP"},
};

// The first `size` characters, counted as the engines count them: by code point, so that
// a surrogate pair is never cut in two.
QString leftCodePoints(const QString &text, int size)
{
    qsizetype end = 0;
    for (int count = 0; count < size && end < text.size(); ++count)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
    return text.left(end);
}

// Row keys and the initials they should hold, for the rows whose stored initials differ.
// Read in full before anything is written: SQLite leaves it undefined whether an open
// SELECT sees rows its own connection changes meanwhile.
std::vector<std::pair<QVariant, QString>> staleRows(Database &db, const QString &select, int size)
{
    std::vector<std::pair<QVariant, QString>> stale;
    QSqlQuery rows = db.exec(select);
    while (rows.next()) {
        const QString wanted = leftCodePoints(pinyinInitials(rows.value(1).toString()), size);
        if (wanted != rows.value(2).toString())
            stale.emplace_back(rows.value(0), wanted);
    }
    return stale;
}

void rebuild(Database &db, const StoredInitials &stored)
{
    const schema::Table &table = *schema::Schema::instance().table(stored.table);
    const int size = table.column(stored.initials)->size;
    const QString tableName = db.quote(table.name);
    const QString key = db.quote(table.identity()->name);
    const QString name = db.quote(QString::fromUtf16(stored.name));
    const QString initials = db.quote(QString::fromUtf16(stored.initials));

    const auto stale = staleRows(db, QStringLiteral("SELECT %1, %2, %3 FROM %4").arg(key, name, initials, tableName), size);
    QSqlQuery update = db.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(tableName, initials, key));
    for (const auto &[rowKey, wanted] : stale)
        db.run(update, {wanted, rowKey});
}

} // namespace

void rebuildStoredInitials(Database &db)
{
    Transaction transaction(db);
    for (const StoredInitials &stored : Columns)
        rebuild(db, stored);
    transaction.commit();
}

} // namespace pk
