/*
 * Keeps the simulated card as a JSON file and turns it into a SimulatedCard and back. inserted()
 * reads the file, callers change areas or the password in memory, and only save() writes it again;
 * present() and remove() make or delete the whole file. The file is the only state shared between
 * calls.
 */
#include "simulatedcard.h"

#include "installation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>

namespace pk::devices {

namespace {

QString hashed(const QByteArray &salt, const QString &password)
{
    // The stored form is the hex salt, "$", then the hex SHA-256 of the salt followed by the UTF-8
    // password; opensWith() splits it at "$" to recompute.
    const QByteArray digest = QCryptographicHash::hash(QByteArray(salt + password.toUtf8()), QCryptographicHash::Sha256);
    return QString::fromLatin1(salt.toHex() + '$' + digest.toHex());
}

} // namespace

QString SimulatedCard::path()
{
    const QString chosen = qEnvironmentVariable("PK_CARD_FILE");
    return chosen.isEmpty() ? QDir(installation::folder()).filePath(QStringLiteral("card.json")) : chosen;
}

bool SimulatedCard::present(const QString &text, const QString &password, int chipType)
{
    SimulatedCard card;
    card.m_chipType = chipType;
    // The text is cut to SerialLength (50) characters, and any earlier card file is replaced.
    card.setArea(SerialOffset, SerialLength, text);
    if (!password.isEmpty())
        card.setPassword(password);
    return card.save();
}

void SimulatedCard::remove()
{
    QFile::remove(path());
}

std::optional<SimulatedCard> SimulatedCard::inserted()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Text that is not a JSON object gives an empty object, and so a card of the default chip type
    // with no areas and no password.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    SimulatedCard card;
    card.m_chipType = object.value(QStringLiteral("chip")).toInt(DefaultChipType);
    card.m_passwordHash = object.value(QStringLiteral("password")).toString();
    const QJsonObject areas = object.value(QStringLiteral("areas")).toObject();
    for (auto it = areas.begin(); it != areas.end(); ++it) {
        bool isOffset = false;
        const int offset = it.key().toInt(&isOffset);
        // Area keys that are not whole numbers are skipped.
        if (isOffset)
            card.m_areas.insert(offset, it.value().toString());
    }
    return card;
}

QString SimulatedCard::area(int offset, int length) const
{
    // A negative length gives an empty text; a length beyond the stored text gives all of it.
    return m_areas.value(offset).left(std::max(length, 0));
}

void SimulatedCard::setArea(int offset, int length, const QString &text)
{
    m_areas.insert(offset, text.left(std::max(length, 0)));
}

bool SimulatedCard::opensWith(const QString &password) const
{
    const qsizetype dollar = m_passwordHash.indexOf(u'$');
    // No "$" means no password, so any password opens the card.
    if (dollar < 0)
        return true;
    return hashed(QByteArray::fromHex(m_passwordHash.left(dollar).toLatin1()), password) == m_passwordHash;
}

void SimulatedCard::setPassword(const QString &password)
{
    if (password.isEmpty()) {
        m_passwordHash.clear();
        return;
    }
    QByteArray salt(16, '\0');
    // The 16 salt bytes are filled as four 32-bit numbers from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    m_passwordHash = hashed(salt, password);
}

bool SimulatedCard::save() const
{
    QJsonObject areas;
    for (auto it = m_areas.begin(); it != m_areas.end(); ++it)
        areas.insert(QString::number(it.key()), it.value());
    QJsonObject object{{QStringLiteral("chip"), m_chipType}, {QStringLiteral("areas"), areas}};
    if (!m_passwordHash.isEmpty())
        object.insert(QStringLiteral("password"), m_passwordHash);
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson());
    return file.commit();
}

} // namespace pk::devices
