#pragma once

#include "cardsettings.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace pk {

class Database;
class Dataset;

// Where stored value is read and written: the store's own database, or the card centre (the
// head office's database, which holds the stored value that stores share).
enum class CardMode { Local, Central };

// The one decision of the card forms. The head office works locally; so does a branch whose
// cards are not shared (isFDSelf), and, when only directly run stores share cards, a branch
// that is not one of them (its row of L_FD, which must be exactly one, says "直营店").
// Throws DbError when the branch row cannot be read.
CardMode cardModeOf(Database &local, const CardSettings &settings, bool headOffice, const QString &branchNumber);

// The connection of central mode: a second connection, to the card centre, of its own. It
// offers what a branch does there: read rows, and insert rows counting the errors.
//
// The address comes from the address library for the account (DServer, DUser, DPwd); it is
// "host/database" of a PostgreSQL server, reached on port DPort with the account DUser and
// the password DPwd (turned back by the password library), or "sqlite:PATH" for a trial on
// one PC. Closing the object closes the connection.
class CardCentre
{
public:
    ~CardCentre();
    CardCentre(const CardCentre &) = delete;
    CardCentre &operator=(const CardCentre &) = delete;

    // Connects as the settings say; nothing when the address library knows no address for
    // the account (the form then stays local). Throws DbError (kind Connection) when the
    // card centre cannot be reached: no address library, a password that cannot be turned
    // back, a server that refuses.
    static std::unique_ptr<CardCentre> connect(const CardSettings &settings);
    // What a card form does when it opens: decides the mode and, for central mode, connects.
    // Nothing in local mode. Throws DbError as connect() does.
    static std::unique_ptr<CardCentre> forCardForm(Database &local, bool headOffice, const QString &branchNumber);

    // "DSPQuery1": the rows of a statement at the card centre, values bound to its "?"
    // parameters. The rows are read on this connection and must not outlive it. Throws DbError.
    std::unique_ptr<Dataset> read(const QString &sql, const QVariantList &params = {});
    // "DSPQuery": inserts rows (column -> value) into a table of the card centre, all or
    // none, in one transaction there. Returns the error count: 0 when every row was written;
    // otherwise nothing was, and writing stopped at the first row refused.
    int insert(const QString &table, const QList<QVariantMap> &rows);
    // Sets columns (column -> value) of the rows of a table at the card centre whose columns
    // equal `where` (column -> value), in one transaction there. Returns the error count: 0
    // when a row was changed; 1 when the centre refused or no row matched, nothing changed.
    int update(const QString &table, const QVariantMap &values, const QVariantMap &where);
    // Runs `work` on the card centre's connection in one transaction there, for writes whose
    // values depend on rows read and locked in it. Returns the error count: 0 when it
    // committed; 1 when the centre refused a statement (nothing is written then).
    int inTransaction(const std::function<void(Database &)> &work);

private:
    explicit CardCentre(std::unique_ptr<Database> db);

    std::unique_ptr<Database> m_db;
};

} // namespace pk
