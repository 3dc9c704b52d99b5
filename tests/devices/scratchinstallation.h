#pragma once

#include "devices/installation.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace pk::test {

// A throwaway installation for one test: a folder of its own (the installation key, the
// card-centre addresses) and a card file of its own, named to the device libraries through
// the environment, which gets its old values back afterwards.
class ScratchInstallation
{
public:
    enum class Key { Created, None };

    explicit ScratchInstallation(Key key = Key::Created)
        : m_oldFolder(qgetenv("PK_INSTALLATION_DIR"))
        , m_oldCard(qgetenv("PK_CARD_FILE"))
    {
        qputenv("PK_INSTALLATION_DIR", QFile::encodeName(m_dir.path()));
        qputenv("PK_CARD_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("card.json"))));
        QString error;
        if (key == Key::Created && devices::installation::createKey(&error) != devices::installation::KeyCreation::Created)
            throw std::runtime_error("no installation key: " + error.toStdString());
    }
    ~ScratchInstallation()
    {
        restore("PK_INSTALLATION_DIR", m_oldFolder);
        restore("PK_CARD_FILE", m_oldCard);
    }
    ScratchInstallation(const ScratchInstallation &) = delete;
    ScratchInstallation &operator=(const ScratchInstallation &) = delete;

    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    static void restore(const char *name, const QByteArray &old)
    {
        if (old.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, old);
    }

    QTemporaryDir m_dir;
    QByteArray m_oldFolder;
    QByteArray m_oldCard;
};

} // namespace pk::test
