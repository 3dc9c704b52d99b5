/*
 * Finds the installation folder, creates and reads the password key, and keeps the card-centre
 * address file. Every path here comes from folder(), so PK_INSTALLATION_DIR moves the key and the
 * address file together, and also the card unless PK_CARD_FILE is set. The address file is parsed
 * line by line with addressLine() on every lookup and rewritten whole on every change.
 */
#include "installation.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <sodium.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pk::devices::installation {

namespace {

// One line of the address file: "company = address".
std::optional<std::pair<QString, QString>> addressLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf(u'=');
    // A line without "=" or starting with it has no company and is skipped. Only the first "="
    // splits, so "Shop = sqlite:/a=b" gives Shop and sqlite:/a=b.
    if (trimmed.isEmpty() || trimmed.startsWith(u'#') || equals <= 0)
        return std::nullopt;
    return std::pair{trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed()};
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    // A missing file reads as no lines: lookups find nothing and the first save starts a new file.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

} // namespace

QString folder()
{
    const QString chosen = qEnvironmentVariable("PK_INSTALLATION_DIR");
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/pkhost");
}

QString keyPath()
{
    return QDir(folder()).filePath(QStringLiteral("installation.key"));
}

std::optional<QByteArray> readKey()
{
    QFile file(keyPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = QByteArray::fromBase64(file.readAll().trimmed());
    // Content that does not decode to exactly KeySize bytes counts as no key at all.
    if (key.size() != KeySize)
        return std::nullopt;
    return key;
}

KeyCreation createKey(QString *error)
{
    // This check is only an early exit; the O_EXCL open below still covers a key made between here
    // and there.
    if (QFile::exists(keyPath()))
        return KeyCreation::AlreadyThere;
    // sodium_init() must succeed before randombytes_buf() is used. `error` must be non-null, as
    // every failure path writes to it.
    if (sodium_init() < 0 || !QDir().mkpath(folder())) {
        *error = QStringLiteral("无法创建文件夹 %1").arg(folder());
        return KeyCreation::Failed;
    }
    QByteArray key(KeySize, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    const QByteArray text = key.toBase64() + '\n';
    sodium_memzero(key.data(), size_t(key.size()));
    // Created readable by the owner only, and never over a key another program made meanwhile.
    const int fd = ::open(QFile::encodeName(keyPath()).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Another program created the key first, so its key is the one to use.
        if (errno == EEXIST)
            return KeyCreation::AlreadyThere;
        *error = QStringLiteral("无法写入密钥文件 %1：%2").arg(keyPath(), QString::fromLocal8Bit(std::strerror(errno)));
        return KeyCreation::Failed;
    }
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    if (!written) {
        // A short write leaves a file that readKey() would reject; removing it lets createKey()
        // run again.
        QFile::remove(keyPath());
        *error = QStringLiteral("无法写入密钥文件 %1").arg(keyPath());
        return KeyCreation::Failed;
    }
    return KeyCreation::Created;
}

QString cardCentrePath()
{
    return QDir(folder()).filePath(QStringLiteral("cardcentre.conf"));
}

QString cardCentreAddress(const QString &company)
{
    for (const QString &line : readLines(cardCentrePath())) {
        const auto entry = addressLine(line);
        // The first matching line wins.
        if (entry && entry->first == company.trimmed())
            return entry->second;
    }
    return QString();
}

bool setCardCentreAddress(const QString &company, const QString &address)
{
    // A name or address that would break its line cannot be kept.
    for (const QString &text : {company, address}) {
        if (text.contains(u'\n') || text.contains(u'\r'))
            return false;
    }
    // An "=" in the company would split its line at the wrong place when the file is read back.
    if (company.trimmed().isEmpty() || company.contains(u'='))
        return false;
    QStringList lines;
    bool replaced = false;
    for (const QString &line : readLines(cardCentrePath())) {
        const auto entry = addressLine(line);
        // The first match is rewritten in place, later duplicates and blank lines are dropped, and
        // comment lines are kept.
        if (entry && entry->first == company.trimmed()) {
            if (!replaced)
                lines << QStringLiteral("%1 = %2").arg(company.trimmed(), address);
            replaced = true;
        } else if (!line.isEmpty()) {
            lines << line;
        }
    }
    if (!replaced)
        lines << QStringLiteral("%1 = %2").arg(company.trimmed(), address);
    QDir().mkpath(folder());
    // QSaveFile writes a temporary file and replaces the old one only on commit(), so a failed
    // write leaves the file as it was.
    QSaveFile file(cardCentrePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    return file.commit();
}

} // namespace pk::devices::installation
