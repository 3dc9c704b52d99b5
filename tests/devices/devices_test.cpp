// The stand-in device libraries, called as the module calls them: loaded by name from the
// library folder, entries looked up by name.

#include "scratchinstallation.h"

#include "devices/installation.h"
#include "devices/simulatedcard.h"
#include "services/members/devicelibraries.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace pk;
using devices::SimulatedCard;

namespace {

// Points the module at another library folder while it lives.
class LibraryFolder
{
public:
    // Saves the current PK_DEVICE_DIR before pointing it at the folder, so the destructor can put
    // it back.
    explicit LibraryFolder(const QString &folder) : m_old(qgetenv("PK_DEVICE_DIR")) { qputenv("PK_DEVICE_DIR", QFile::encodeName(folder)); }
    ~LibraryFolder()
    {
        // An empty saved value is treated as unset, so a variable that was set but empty ends up
        // removed rather than restored.
        if (m_old.isEmpty())
            qunsetenv("PK_DEVICE_DIR");
        else
            qputenv("PK_DEVICE_DIR", m_old);
    }

private:
    QByteArray m_old;
};

} // namespace

TEST(ChipCardReader, AnswersOnlyOnItsPortAndReadsAreasOfACardOfItsChipType)
{
    test::ScratchInstallation installation;
    ChipCardReader reader;
    // Port 0 is the port the message names; port 2 has no simulated reader, so open reports
    // NoReader and the reader stays closed.
    EXPECT_EQ(reader.open(2), ChipCardReader::Opened::NoReader) << "the simulated reader is on COM1";
    EXPECT_FALSE(reader.isOpen());
    ASSERT_EQ(reader.open(0), ChipCardReader::Opened::Yes);
    // The first handle is kept so that, after the reopen below, the test can show it no longer
    // answers.
    const int first = reader.handle();
    {
        // A second reader on the same port is refused while the first holds it; it goes out of
        // scope before the reopen, so it holds nothing afterwards.
        ChipCardReader other;
        EXPECT_EQ(other.open(0), ChipCardReader::Opened::NoReader) << "a serial port is open to one user at a time";
    }
    ASSERT_EQ(reader.open(0), ChipCardReader::Opened::Yes) << "opening again closes the reader first";
    const int handle = reader.handle();

    // With no card present, the type test gives 0, a read gives an empty string and a write gives
    // a nonzero result.
    EXPECT_EQ(hzcar::testCardType(handle), 0) << "no card yet";
    EXPECT_EQ(hzcar::readcard(handle, 9, 30, 50), QString());
    EXPECT_NE(hzcar::writecard(handle, 9, QStringLiteral("M001"), 80, 30), 0);

    // present places a simulated card of chip type 9; the text it is given is what the area
    // starting at 30 reads back, and the 4-character read shows that the last argument of readcard
    // caps the length.
    ASSERT_TRUE(SimulatedCard::present(QStringLiteral("20261212093000"), QString(), 9));
    EXPECT_EQ(hzcar::testCardType(handle), 9);
    EXPECT_EQ(hzcar::testCardType(first), 0) << "the handle of the reader opened before is closed";
    EXPECT_EQ(hzcar::readcard(handle, 9, 30, 50), QStringLiteral("20261212093000"));
    EXPECT_EQ(hzcar::readcard(handle, 9, 30, 4), QStringLiteral("2026")) << "an area is read no longer than asked";
    EXPECT_EQ(hzcar::readcard(handle, 4, 30, 50), QString()) << "a reader set to another chip type reads nothing";
    EXPECT_NE(hzcar::writecard(handle, 4, QStringLiteral("M001"), 80, 30), 0);

    // A member number goes into its own area; the serial stays.
    EXPECT_EQ(hzcar::writecard(handle, 9, QStringLiteral("会员M001"), 80, 30), 0);
    // The area at 80 with length 30 holds what writecard put there, and the area at 30 is
    // unchanged, so the two areas do not overlap.
    EXPECT_EQ(hzcar::readcard(handle, 9, 80, 30), QStringLiteral("会员M001"));
    EXPECT_EQ(hzcar::readcard(handle, 9, 30, 50), QStringLiteral("20261212093000"));

    // After close, the same handle number reads nothing and reports no card, even though the card
    // is still present.
    reader.close();
    EXPECT_EQ(hzcar::readcard(handle, 9, 30, 50), QString()) << "a closed handle reads nothing";
    EXPECT_EQ(hzcar::testCardType(handle), 0);

    ASSERT_EQ(reader.open(0), ChipCardReader::Opened::Yes);
    // Removing the card on an open reader turns the type test back to 0.
    SimulatedCard::remove();
    EXPECT_EQ(hzcar::testCardType(reader.handle()), 0);
}

TEST(DeviceLibraries, AMissingLibraryGivesNothing)
{
    test::ScratchInstallation installation;
    QTemporaryDir empty;
    const LibraryFolder noLibraries(empty.path());
    ChipCardReader reader;
    // With PK_DEVICE_DIR pointing at an empty folder, open reports NoLibrary and the entries of
    // all three libraries return an empty optional rather than an empty string. Callers can
    // therefore tell a missing library from an empty answer.
    EXPECT_EQ(reader.open(0), ChipCardReader::Opened::NoLibrary);
    EXPECT_FALSE(hzcar::readcard(1, 9, 30, 50).has_value());
    EXPECT_FALSE(zdhmm::EncrypKeydll(QStringLiteral("secret")).has_value());
    EXPECT_FALSE(zdhnet::zdhgetIP(QStringLiteral("总部"), QString(), QString()).has_value());
}

TEST(PasswordLibrary, StoredFormsAreEncipheredAndOnlyTheirKeyTurnsThemBack)
{
    test::ScratchInstallation installation;
    // Round-trips three passwords, including one with blanks and the empty one, through
    // EncrypKeydll and UncrypKeydll.
    for (const QString &password : {QStringLiteral("pencil"), QStringLiteral("口令 with blanks "), QString()}) {
        const std::optional<QString> stored = zdhmm::EncrypKeydll(password);
        ASSERT_TRUE(stored.has_value());
        // The empty password is skipped for the contains check, since every string contains the
        // empty string.
        if (!password.isEmpty()) {
            EXPECT_FALSE(stored->contains(password));
        }
        EXPECT_NE(zdhmm::EncrypKeydll(password), stored) << "every stored form has its own nonce";
        EXPECT_EQ(zdhmm::UncrypKeydll(*stored), password);
    }

    const QString stored = *zdhmm::EncrypKeydll(QStringLiteral("pencil"));
    QString altered = stored;
    // A character inside the text, where every bit counts (the last ones may be padding).
    altered[20] = altered.at(20) == u'A' ? u'B' : u'A';
    EXPECT_FALSE(zdhmm::UncrypKeydll(altered).has_value()) << "an altered stored form is refused";
    // A plain password passed to UncrypKeydll is rejected rather than returned as it is.
    EXPECT_FALSE(zdhmm::UncrypKeydll(QStringLiteral("pencil")).has_value()) << "a password in clear is no stored form";

    // A second ScratchInstallation points PK_INSTALLATION_DIR at a new folder with a new key, so
    // the form stored under the first key no longer opens.
    test::ScratchInstallation otherInstallation;
    EXPECT_FALSE(zdhmm::UncrypKeydll(stored).has_value()) << "another installation's key cannot read it";

    // With no key file at all, both directions give nothing.
    test::ScratchInstallation withoutKey(test::ScratchInstallation::Key::None);
    EXPECT_FALSE(zdhmm::EncrypKeydll(QStringLiteral("pencil")).has_value());
    EXPECT_FALSE(zdhmm::UncrypKeydll(stored).has_value());
}

TEST(Installation, TheKeyIsMadeOnceAndReadableByItsOwnerOnly)
{
    test::ScratchInstallation installation(test::ScratchInstallation::Key::None);
    QString error;
    // createKey fills the error text on failure; the text is printed if the key is not Created.
    ASSERT_EQ(devices::installation::createKey(&error), devices::installation::KeyCreation::Created) << error.toStdString();
    const std::optional<QByteArray> key = devices::installation::readKey();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), devices::installation::KeySize);
    // The permission bits of stat's mode are masked with 0777: 0600 means the owner may read and
    // write, and group and others get nothing.
    struct stat status{};
    ASSERT_EQ(::stat(QFile::encodeName(devices::installation::keyPath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A second createKey reports AlreadyThere and leaves the bytes of the first key as they were.
    EXPECT_EQ(devices::installation::createKey(&error), devices::installation::KeyCreation::AlreadyThere);
    EXPECT_EQ(devices::installation::readKey(), key) << "the other PCs of the installation keep their key";
}

TEST(AddressLibrary, FindsTheCardCentreOfTheCompany)
{
    test::ScratchInstallation installation;
    // Before any address is set there is no address file, and zdhgetIP gives an empty string
    // rather than an empty optional.
    EXPECT_EQ(zdhnet::zdhgetIP(QStringLiteral("总部"), QStringLiteral("branch"), QStringLiteral("v1$x")), QString()) << "no address file";
    ASSERT_TRUE(devices::installation::setCardCentreAddress(QStringLiteral("总部"), QStringLiteral("10.0.0.5/centre")));
    ASSERT_TRUE(devices::installation::setCardCentreAddress(QStringLiteral("南方公司"), QStringLiteral("sqlite:/data/centre.db")));
    ASSERT_TRUE(devices::installation::setCardCentreAddress(QStringLiteral("总部"), QStringLiteral("10.0.0.6/centre")));
    EXPECT_EQ(zdhnet::zdhgetIP(QStringLiteral("总部"), QString(), QString()), QStringLiteral("10.0.0.6/centre"));
    EXPECT_EQ(zdhnet::zdhgetIP(QStringLiteral("南方公司"), QString(), QString()), QStringLiteral("sqlite:/data/centre.db"));
    // A company with no stored address gives an empty string.
    EXPECT_EQ(zdhnet::zdhgetIP(QStringLiteral("北方公司"), QString(), QString()), QString());
    EXPECT_FALSE(devices::installation::setCardCentreAddress(QStringLiteral("a=b"), QStringLiteral("x/y")))
        << "a name that would break its line is refused";
}
