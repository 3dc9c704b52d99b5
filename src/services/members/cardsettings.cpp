/*
 * Reads the card settings row into CardSettings, turns stored passwords back, and lets the
 * settings form open and save that row. read() and CardSettingsBook::open() share one statement,
 * so both take the row with the lowest Aut_ID. save() puts typed passwords into their stored form
 * through the password library before writing.
 */
#include "cardsettings.h"

#include "devicelibraries.h"

#include "core/database.h"
#include "core/dataset.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace pk {

namespace {

const QString SettingsStatement = QStringLiteral("SELECT * FROM P_VIPSet ORDER BY Aut_ID");

} // namespace

CardSettings CardSettings::read(Database &db)
{
    CardSettings settings;
    QSqlQuery row = db.exec(SettingsStatement);
    // With no row every field keeps its declared default.
    if (!row.next())
        return settings;
    auto text = [&row](const char *column, const QString &fallback = QString()) {
        const QVariant value = row.value(QString::fromLatin1(column));
        // A null column gives the fallback, empty when none is given; a present value is trimmed
        // of padding.
        return value.isNull() ? fallback : value.toString().trimmed();
    };
    auto number = [&row](const char *column, int fallback) {
        const QVariant value = row.value(QString::fromLatin1(column));
        return value.isNull() ? fallback : value.toInt();
    };
    // A null flag converts to 0 and so reads as false.
    auto flag = [&row](const char *column) { return row.value(QString::fromLatin1(column)).toInt() != 0; };
    settings.cardType = text("CarType", settings.cardType);
    settings.readerPort = number("CarPort", settings.readerPort);
    settings.chipType = number("CarT", settings.chipType);
    settings.storedCardPassword = text("CardPWD");
    settings.vardenMemberCards = flag("VIPVardenCard");
    settings.cardsNotShared = flag("isFDSelf");
    settings.sharing = text("UseState", settings.sharing);
    settings.cardForRecharge = flag("isCZCard");
    settings.cardForEnquiry = flag("isFindCard");
    settings.passwordToPay = flag("isUMIMa");
    settings.printReceipt = flag("isPrint");
    settings.centreServer = text("DServer");
    settings.centreUser = text("DUser");
    settings.storedCentrePassword = text("DPwd");
    settings.centrePort = number("DPort", settings.centrePort);
    return settings;
}

std::optional<QString> plainPassword(const QString &stored)
{
    // An empty stored form never reaches the library, so an empty password needs no installation
    // key.
    if (stored.isEmpty())
        return QString();
    return zdhmm::UncrypKeydll(stored);
}

void CardSettingsBook::open(Dataset &settings)
{
    // Set before opening so the appended or edited row is written back to P_VIPSet.
    settings.setUpdateTable(QStringLiteral("P_VIPSet"));
    settings.open(SettingsStatement);
    // The started row carries only these defaults and exists in the dataset until save() applies
    // it.
    if (settings.isEmpty()) {
        const CardSettings defaults;
        settings.append();
        settings.setValue(u"UseState", defaults.sharing);
        settings.setValue(u"CarType", defaults.cardType);
        settings.setValue(u"DPort", defaults.centrePort);
        settings.setValue(u"CarPort", defaults.readerPort);
        settings.setValue(u"CarT", defaults.chipType);
    }
    settings.first();
}

CardSettingsBook::Outcome CardSettingsBook::save(Dataset &settings, const NewPasswords &passwords)
{
    std::optional<QString> storedCentre;
    std::optional<QString> storedCard;
    auto encipher = [](const std::optional<QString> &password, std::optional<QString> &stored) {
        if (!password)
            return true;
        stored = password->isEmpty() ? std::optional<QString>(QString()) : zdhmm::EncrypKeydll(*password);
        return stored.has_value();
    };
    // Both passwords are enciphered before any value is set, so a failure changes nothing; once
    // the centre password fails, the card password is not tried.
    if (!encipher(passwords.centre, storedCentre) || !encipher(passwords.card, storedCard))
        return Outcome::PasswordNotEnciphered;
    if (storedCentre)
        settings.setValue(u"DPwd", *storedCentre);
    if (storedCard)
        settings.setValue(u"CardPWD", *storedCard);
    // A row still in edit is posted first so applyUpdates() includes it.
    if (settings.isEditing())
        settings.post();
    settings.applyUpdates();
    return Outcome::Saved;
}

} // namespace pk
