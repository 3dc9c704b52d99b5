/*
 * Decides whether a branch's card forms work on the store's own database or on the card centre,
 * and wraps the connection to the centre. forCardForm() reads the settings and asks cardModeOf();
 * in central mode it calls connect(), which gets an address from the address library and turns it
 * into a location with locationOf(). The write methods each hold one transaction and turn any
 * DbError into an error count of 1. Table and column names reach SQL text only after the schema
 * declares them.
 */
#include "cardcentre.h"

#include "devicelibraries.h"

#include "core/database.h"
#include "core/dataset.h"
#include "core/schema/schema.h"
#include "core/transaction.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QUrl>

namespace pk {

namespace {

// The branch kind of a directly run store.
const QString DirectlyRunStore = QStringLiteral("直营店");

// Always throws a Connection DbError with the reason appended, so callers need no return after it.
[[noreturn]] void unreachable(const QString &why)
{
    throw DbError(DbErrorKind::Connection, StatementKind::Other, QStringLiteral("无法连接卡中心：%1").arg(why));
}

// The card centre's location from the address and the account.
DatabaseUrl locationOf(const QString &address, const CardSettings &settings)
{
    // The password is turned back before the address is examined, so a password the library cannot
    // turn back refuses even a "sqlite:" address.
    const std::optional<QString> password = plainPassword(settings.storedCentrePassword);
    if (!password)
        unreachable(QStringLiteral("账号密码无法解密"));
    DatabaseUrl url;
    if (address.startsWith(u"sqlite:")) {
        url.engine = Engine::SQLite;
        // Seven is the length of "sqlite:", so "sqlite:cards.db" gives the path "cards.db".
        url.path = address.mid(7);
        // Opening a file that is not there would make an empty database of it.
        if (!QFileInfo(url.path).isFile())
            unreachable(QStringLiteral("没有数据库文件 %1").arg(url.path));
        return url;
    }
    // The last slash splits host from database: "centre/cards" gives host "centre"; "a/b/c" gives
    // host "a/b"; "/cards", "centre/" and a slashless address (-1) are refused.
    const qsizetype slash = address.lastIndexOf(u'/');
    if (slash <= 0 || slash == address.size() - 1)
        unreachable(QStringLiteral("地址 %1 不是“主机/数据库”").arg(address));
    url.engine = Engine::PostgreSQL;
    url.host = QUrl::fromPercentEncoding(address.left(slash).toUtf8());
    url.databaseName = address.mid(slash + 1);
    url.port = settings.centrePort;
    url.user = settings.centreUser;
    url.password = *password;
    return url;
}

// A table as the schema declares it; anything else is refused.
const schema::Table &checkedTable(const QString &table, StatementKind statement)
{
    // Names are spliced into statement text, so each must be declared by the schema; values only
    // ever go in as bound "?" parameters.
    const schema::Table *declared = schema::Schema::instance().table(table);
    if (!declared)
        throw DbError(DbErrorKind::Schema, statement, QStringLiteral("没有表 %1").arg(table));
    return *declared;
}

// Columns of that table, quoted; a column it does not have is refused.
QStringList checkedColumns(const Database &db, const schema::Table &table, const QStringList &columns, StatementKind statement)
{
    QStringList quoted;
    for (const QString &column : columns) {
        if (!table.column(column))
            throw DbError(DbErrorKind::Schema, statement, QStringLiteral("表 %1 没有列 %2").arg(table.name, column));
        quoted << db.quote(column);
    }
    return quoted;
}

QString checkedInsert(const Database &db, const QString &table, const QStringList &columns)
{
    const schema::Table &declared = checkedTable(table, StatementKind::Insert);
    const QStringList quoted = checkedColumns(db, declared, columns, StatementKind::Insert);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(db.quote(declared.name), quoted.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

QString checkedUpdate(const Database &db, const QString &table, const QStringList &columns, const QStringList &whereColumns)
{
    const schema::Table &declared = checkedTable(table, StatementKind::Update);
    QStringList assignments = checkedColumns(db, declared, columns, StatementKind::Update);
    for (QString &column : assignments)
        column += QStringLiteral(" = ?");
    // SET placeholders precede WHERE placeholders, so set values are bound first.
    QStringList conditions = checkedColumns(db, declared, whereColumns, StatementKind::Update);
    for (QString &column : conditions)
        column += QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(db.quote(declared.name), assignments.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" AND ")));
}

} // namespace

CardMode cardModeOf(Database &local, const CardSettings &settings, bool headOffice, const QString &branchNumber)
{
    if (headOffice || settings.cardsNotShared)
        return CardMode::Local;
    if (settings.sharing == cardsharing::OwnStores) {
        // Only exactly one row whose trimmed TType is the directly run kind allows central mode;
        // no row, several rows or another kind keeps the branch local.
        QSqlQuery branch = local.exec(QStringLiteral("SELECT TType FROM L_FD WHERE L_ID = ?"), {branchNumber});
        int rows = 0;
        bool directlyRun = false;
        while (branch.next()) {
            ++rows;
            directlyRun = branch.value(0).toString().trimmed() == DirectlyRunStore;
        }
        if (rows != 1 || !directlyRun)
            return CardMode::Local;
    }
    return CardMode::Central;
}

CardCentre::CardCentre(std::unique_ptr<Database> db)
    : m_db(std::move(db))
{
}

CardCentre::~CardCentre() = default;

std::unique_ptr<CardCentre> CardCentre::connect(const CardSettings &settings)
{
    // The address library is handed the account as it is stored: it needs no password in clear.
    const std::optional<QString> address = zdhnet::zdhgetIP(settings.centreServer, settings.centreUser, settings.storedCentrePassword);
    if (!address)
        unreachable(QStringLiteral("没有地址库"));
    // A blank answer means no address for the account, so the form stays local instead of failing.
    if (address->trimmed().isEmpty())
        return nullptr;
    return std::unique_ptr<CardCentre>(new CardCentre(Database::open(locationOf(address->trimmed(), settings))));
}

std::unique_ptr<CardCentre> CardCentre::forCardForm(Database &local, bool headOffice, const QString &branchNumber)
{
    const CardSettings settings = CardSettings::read(local);
    if (cardModeOf(local, settings, headOffice, branchNumber) == CardMode::Local)
        return nullptr;
    return connect(settings);
}

std::unique_ptr<Dataset> CardCentre::read(const QString &sql, const QVariantList &params)
{
    // The dataset is bound to m_db, so it must be gone before this object is.
    auto rows = std::make_unique<Dataset>(*m_db);
    rows->open(sql, params);
    return rows;
}

int CardCentre::insert(const QString &table, const QList<QVariantMap> &rows)
{
    try {
        Transaction transaction(*m_db);
        for (const QVariantMap &row : rows) {
            // QVariantMap keeps keys sorted and keys() and values() follow that order, so columns
            // line up with values; rows may name different columns, so the statement is built per
            // row.
            const QStringList columns = row.keys();
            m_db->execute(checkedInsert(*m_db, table, columns), row.values());
        }
        transaction.commit();
        return 0;
    } catch (const DbError &) {
        return 1;
    }
}

int CardCentre::update(const QString &table, const QVariantMap &values, const QVariantMap &where)
{
    // Nothing to set or no condition is refused before the database is touched.
    if (values.isEmpty() || where.isEmpty())
        return 1;
    try {
        Transaction transaction(*m_db);
        // Zero matched rows returns before commit(), so the call reports 1 and nothing is kept.
        if (m_db->execute(checkedUpdate(*m_db, table, values.keys(), where.keys()), values.values() + where.values()) == 0)
            return 1;
        transaction.commit();
        return 0;
    } catch (const DbError &) {
        return 1;
    }
}

int CardCentre::inTransaction(const std::function<void(Database &)> &work)
{
    try {
        Transaction transaction(*m_db);
        work(*m_db);
        transaction.commit();
        return 0;
    } catch (const DbError &) {
        return 1;
    }
}

} // namespace pk
