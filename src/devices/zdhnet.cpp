// libzdhnet.so: the address library. The address of a company's card centre comes from the
// installation's address file (installation.h); the account is not needed to find it.
// Texts cross the entries as zero-terminated UTF-8; the result stays valid until the
// thread's next call.

#include "deviceentry.h"
#include "installation.h"

#include <string>

// The card centre's address for the company, or an empty text when it has none.
PK_DEVICE_ENTRY const char *zdhgetIP(const char *server, const char *, const char *)
{
    thread_local std::string address;
    address = server ? pk::devices::installation::cardCentreAddress(QString::fromUtf8(server)).toStdString() : std::string();
    return address.c_str();
}
