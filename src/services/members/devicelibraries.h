#pragma once

#include <QString>

#include <optional>

namespace pk {

// The platform's device libraries, loaded by name at each use and never unloaded, each entry
// looked up by name; every entry has C linkage and the C calling convention, and texts cross
// them as zero-terminated UTF-8. A library or entry that is missing gives nothing
// (std::nullopt): the caller then acts as without the device.
namespace devicelibrary {
// Where the libraries are: $PK_DEVICE_DIR, or the "lib" folder beside the program's folder.
QString folder();
} // namespace devicelibrary

// "hzcar": the chip-card ("Varden") reader on a serial port. The two trailing integers of
// readcard and writecard belong to the library (an area of the card: (30, 50) holds the card
// serial, (80, 30) a member number) and are passed on unchanged.
namespace hzcar {
// A device handle, above 0 when a reader answers on the port (0 to 5 for COM1 to COM6).
std::optional<int> InitCardDev(int port);
void closeCardDev(int handle);
// The chip type of the card in the reader, 0 to 11 (the CarT values).
std::optional<int> testCardType(int handle);
// The text read; more than 2 characters means a card was read.
std::optional<QString> readcard(int handle, int chipType, int a, int b);
// 0 on success.
std::optional<int> writecard(int handle, int chipType, const QString &text, int a, int b);
} // namespace hzcar

// "zdhmm": turns a password into its stored form and back. Nothing also when the text cannot
// be turned (no installation key, a stored form altered or made with another key).
namespace zdhmm {
std::optional<QString> EncrypKeydll(const QString &password);
std::optional<QString> UncrypKeydll(const QString &stored);
} // namespace zdhmm

// "zdhnet": the card centre's address for the card-centre account; empty when there is none.
namespace zdhnet {
std::optional<QString> zdhgetIP(const QString &server, const QString &user, const QString &password);
} // namespace zdhnet

// A chip-card reader opened through hzcar, closed again when the object goes: the settings
// form, the swipe dialog and the card writer each hold one while they are open.
class ChipCardReader
{
public:
    ChipCardReader() = default;
    ~ChipCardReader() { close(); }
    ChipCardReader(const ChipCardReader &) = delete;
    ChipCardReader &operator=(const ChipCardReader &) = delete;

    enum class Opened { Yes, NoReader, NoLibrary };
    // Closes a reader this object has open, then opens the one on `port`. Without Yes no
    // reader is open: none answered on the port, or the library or its entry is missing.
    Opened open(int port);
    void close();
    bool isOpen() const { return m_handle > 0; }
    int handle() const { return m_handle; }

private:
    int m_handle = 0;
};

} // namespace pk
