/*
 * Binds the device and password libraries at run time: each wrapper finds its entry through
 * entry(), calls it when present and returns nothing when the library or entry is missing.
 * ChipCardReader keeps one hzcar handle and closes it again.
 */
#include "devicelibraries.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace pk {

namespace {

// The entry of the library, loaded now if it is not yet; null when either is missing. The
// library stays loaded: a QLibrary going out of scope does not unload it.
template <typename Function>
Function *entry(const char *library, const char *name)
{
    // QLibrary adds the platform's file prefix and suffix to the bare name, so "hzcar" is found
    // under its platform file name in the folder.
    QLibrary loaded(QDir(devicelibrary::folder()).filePath(QString::fromLatin1(library)));
    if (!loaded.load())
        return nullptr;
    return reinterpret_cast<Function *>(loaded.resolve(name));
}

std::optional<QString> text(const char *answer)
{
    // A null answer from a library is treated like a missing library.
    if (!answer)
        return std::nullopt;
    return QString::fromUtf8(answer);
}

} // namespace

QString devicelibrary::folder()
{
    const QString chosen = qEnvironmentVariable("PK_DEVICE_DIR");
    if (!chosen.isEmpty())
        return chosen;
    // A program in ".../pk/bin" gets ".../pk/lib".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib"));
}

std::optional<int> hzcar::InitCardDev(int port)
{
    // The library's second argument is passed as 0, as in closeCardDev().
    if (auto *call = entry<int(int, int)>("hzcar", "InitCardDev"))
        return call(port, 0);
    return std::nullopt;
}

void hzcar::closeCardDev(int handle)
{
    if (auto *call = entry<void(int, int)>("hzcar", "closeCardDev"))
        call(handle, 0);
}

std::optional<int> hzcar::testCardType(int handle)
{
    if (auto *call = entry<int(int)>("hzcar", "testCardType"))
        return call(handle);
    return std::nullopt;
}

std::optional<QString> hzcar::readcard(int handle, int chipType, int a, int b)
{
    if (auto *call = entry<const char *(int, int, int, int)>("hzcar", "readcard"))
        return text(call(handle, chipType, a, b));
    return std::nullopt;
}

std::optional<int> hzcar::writecard(int handle, int chipType, const QString &text, int a, int b)
{
    if (auto *call = entry<int(int, int, const char *, int, int)>("hzcar", "writecard"))
        return call(handle, chipType, text.toUtf8().constData(), a, b);
    return std::nullopt;
}

std::optional<QString> zdhmm::EncrypKeydll(const QString &password)
{
    if (auto *call = entry<const char *(const char *)>("zdhmm", "EncrypKeydll"))
        return text(call(password.toUtf8().constData()));
    return std::nullopt;
}

std::optional<QString> zdhmm::UncrypKeydll(const QString &stored)
{
    if (auto *call = entry<const char *(const char *)>("zdhmm", "UncrypKeydll"))
        return text(call(stored.toUtf8().constData()));
    return std::nullopt;
}

std::optional<QString> zdhnet::zdhgetIP(const QString &server, const QString &user, const QString &password)
{
    if (auto *call = entry<const char *(const char *, const char *, const char *)>("zdhnet", "zdhgetIP"))
        return text(call(server.toUtf8().constData(), user.toUtf8().constData(), password.toUtf8().constData()));
    return std::nullopt;
}

ChipCardReader::Opened ChipCardReader::open(int port)
{
    close();
    const std::optional<int> handle = hzcar::InitCardDev(port);
    if (!handle)
        return Opened::NoLibrary;
    // A negative handle is stored as 0, so it counts as no reader and is never passed to
    // closeCardDev().
    m_handle = std::max(*handle, 0);
    return isOpen() ? Opened::Yes : Opened::NoReader;
}

void ChipCardReader::close()
{
    // Only handles above 0 were opened; resetting to 0 makes a second close() do nothing.
    if (m_handle > 0)
        hzcar::closeCardDev(m_handle);
    m_handle = 0;
}

} // namespace pk
