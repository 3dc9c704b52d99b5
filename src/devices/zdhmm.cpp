// libzdhmm.so: the password library. A password is kept in its stored form: enciphered and
// authenticated (XSalsa20-Poly1305) with the installation key, under a fresh random nonce,
// so that neither the database nor a copy of it shows a password, and a stored form that
// was altered or made with another key is refused rather than turned into some other text.
// Texts cross the entries as zero-terminated UTF-8; a result stays valid until the thread's
// next call. Null stands for failure (no installation key, a text that cannot be turned back).

#include "deviceentry.h"
#include "installation.h"

#include <sodium.h>

#include <cstring>
#include <string>

namespace {

// Stored forms start with the scheme, so that another one can be told apart later.
constexpr char Scheme[] = "v1$";

struct Key
{
    std::optional<QByteArray> bytes = pk::devices::installation::readKey();
    ~Key()
    {
        if (bytes)
            sodium_memzero(bytes->data(), size_t(bytes->size()));
    }
    const unsigned char *data() const { return reinterpret_cast<const unsigned char *>(bytes->constData()); }
};

const char *answer(std::string value)
{
    thread_local std::string result;
    sodium_memzero(result.data(), result.size());
    result = std::move(value);
    return result.c_str();
}

} // namespace

PK_DEVICE_ENTRY const char *EncrypKeydll(const char *password)
{
    const Key key;
    if (!password || !key.bytes || sodium_init() < 0)
        return nullptr;
    const size_t length = std::strlen(password);
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + length, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(password), length, nonce,
                          key.data());
    return answer(Scheme + QByteArray::fromRawData(sealed.data(), qsizetype(sealed.size())).toBase64().toStdString());
}

PK_DEVICE_ENTRY const char *UncrypKeydll(const char *stored)
{
    const Key key;
    if (!stored || !key.bytes || sodium_init() < 0 || std::strncmp(stored, Scheme, sizeof Scheme - 1) != 0)
        return nullptr;
    const QByteArray sealed = QByteArray::fromBase64(QByteArray(stored + sizeof Scheme - 1));
    if (size_t(sealed.size()) < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return nullptr;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const size_t boxLength = size_t(sealed.size()) - crypto_secretbox_NONCEBYTES;
    std::string password(boxLength - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(password.data()), nonce + crypto_secretbox_NONCEBYTES, boxLength,
                                   nonce, key.data())
        != 0)
        return nullptr;
    // A password is a text: one with a zero byte inside would come back cut short.
    if (password.find('\0') != std::string::npos)
        return nullptr;
    return answer(std::move(password));
}
