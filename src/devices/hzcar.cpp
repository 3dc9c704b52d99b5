// libhzcar.so: the chip-card ("Varden") reader. The simulated reader hangs on COM1 (port 0)
// and, like a serial port, is open to one user at a time; the card in it is the simulated
// card (simulatedcard.h), read and written area by area.
// Texts cross the entries as zero-terminated UTF-8.

#include "deviceentry.h"
#include "simulatedcard.h"

#include <mutex>
#include <set>
#include <string>

namespace {

constexpr int ReaderPort = 0;

std::mutex g_mutex;
std::set<int> g_openHandles;
int g_lastHandle = 0;

bool isOpen(int handle)
{
    const std::lock_guard lock(g_mutex);
    return g_openHandles.count(handle) > 0;
}

// The card when the reader is open and holds a card of the chip type asked for: a reader
// set to another chip type cannot talk to it.
std::optional<pk::devices::SimulatedCard> cardOfType(int handle, int chipType)
{
    if (!isOpen(handle))
        return std::nullopt;
    std::optional<pk::devices::SimulatedCard> card = pk::devices::SimulatedCard::inserted();
    if (!card || card->chipType() != chipType)
        return std::nullopt;
    return card;
}

} // namespace

// A device handle above 0, or 0 when no reader answers on that port or it is open already.
PK_DEVICE_ENTRY int InitCardDev(int port, int)
{
    const std::lock_guard lock(g_mutex);
    if (port != ReaderPort || !g_openHandles.empty())
        return 0;
    g_openHandles.insert(++g_lastHandle);
    return g_lastHandle;
}

PK_DEVICE_ENTRY void closeCardDev(int handle, int)
{
    const std::lock_guard lock(g_mutex);
    g_openHandles.erase(handle);
}

// The chip type of the card in the reader (1 to 11), or 0 ("未知卡型") without one.
PK_DEVICE_ENTRY int testCardType(int handle)
{
    if (!isOpen(handle))
        return 0;
    const std::optional<pk::devices::SimulatedCard> card = pk::devices::SimulatedCard::inserted();
    return card ? card->chipType() : 0;
}

// The text of the card's area at `offset`, at most `length` characters; an empty text when
// nothing could be read. The text stays valid until the thread's next call.
PK_DEVICE_ENTRY const char *readcard(int handle, int chipType, int offset, int length)
{
    thread_local std::string text;
    const std::optional<pk::devices::SimulatedCard> card = cardOfType(handle, chipType);
    text = card ? card->area(offset, length).toStdString() : std::string();
    return text.c_str();
}

// 0 when the text was written into the card's area at `offset`.
PK_DEVICE_ENTRY int writecard(int handle, int chipType, const char *text, int offset, int length)
{
    std::optional<pk::devices::SimulatedCard> card = cardOfType(handle, chipType);
    if (!card || !text)
        return 1;
    card->setArea(offset, length, QString::fromUtf8(text));
    return card->save() ? 0 : 1;
}
