#include "pinyin.h"

#include "pinyintable.h"

#include <iconv.h>

#include <algorithm>
#include <array>

namespace pk {

namespace {

// GB2312 code (first byte * 256 + second byte) ranges of the first-level characters,
// which GB2312 orders by reading: lower bound inclusive, upper bound exclusive.
struct InitialRange
{
    int from;
    int to;
    char16_t initial;
};

constexpr std::array<InitialRange, 23> Ranges{{
    {45217, 45253, u'A'}, {45253, 45761, u'B'}, {45761, 46318, u'C'}, {46318, 46826, u'D'},
    {46826, 47010, u'E'}, {47010, 47297, u'F'}, {47297, 47614, u'G'}, {47614, 48119, u'H'},
    {48119, 49062, u'J'}, {49062, 49324, u'K'}, {49324, 49896, u'L'}, {49896, 50371, u'M'},
    {50371, 50614, u'N'}, {50614, 50622, u'O'}, {50622, 50906, u'P'}, {50906, 51387, u'Q'},
    {51387, 51446, u'R'}, {51446, 52218, u'S'}, {52218, 52698, u'T'}, {52698, 52980, u'W'},
    {52980, 53641, u'X'}, {53689, 54481, u'Y'}, {54481, 55290, u'Z'},
}};

// One converter per thread: opening iconv for every character would dominate the cost.
class Gb2312Encoder
{
public:
    Gb2312Encoder() : m_handle(iconv_open("GB2312", "UTF-16LE")) {}
    ~Gb2312Encoder()
    {
        if (m_handle != iconv_t(-1))
            iconv_close(m_handle);
    }
    Gb2312Encoder(const Gb2312Encoder &) = delete;
    Gb2312Encoder &operator=(const Gb2312Encoder &) = delete;

    // The two-byte GB2312 code of `c`, or 0 when the character is not a double-byte GB2312 character.
    int code(QChar c)
    {
        if (m_handle == iconv_t(-1) || c.unicode() < 0x80)
            return 0;
        char16_t in = c.unicode();
        char out[4];
        char *inPtr = reinterpret_cast<char *>(&in);
        size_t inLeft = sizeof in;
        char *outPtr = out;
        size_t outLeft = sizeof out;
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_handle, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
            return 0;
        if (sizeof out - outLeft != 2)
            return 0;
        return (static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]);
    }

private:
    iconv_t m_handle;
};

char16_t firstLevelInitial(int gbCode)
{
    for (const InitialRange &range : Ranges) {
        if (gbCode >= range.from && gbCode < range.to)
            return range.initial;
    }
    return 0;
}

char16_t unihanInitial(char32_t codePoint)
{
    const std::span<const pinyintable::Segment> segments = pinyintable::segments();
    const auto after = std::upper_bound(segments.begin(), segments.end(), codePoint,
                                        [](char32_t c, const pinyintable::Segment &segment) { return c < segment.first; });
    if (after == segments.begin())
        return 0;
    const pinyintable::Segment &segment = *std::prev(after);
    const char32_t offset = codePoint - segment.first;
    if (offset >= segment.initials.size() || segment.initials[offset] == pinyintable::NoReading)
        return 0;
    return char16_t(segment.initials[offset]);
}

// The GB2312 ranges answer first: initials stored before the Unihan table was used must
// not change, and for a few first-level polyphones (长, 曾, 厦 ...) the ranges and the
// first Unihan reading disagree.
char16_t initialOf(char32_t codePoint, Gb2312Encoder &encoder)
{
    if (!QChar::requiresSurrogates(codePoint)) {
        if (const int code = encoder.code(QChar(char16_t(codePoint)))) {
            if (const char16_t initial = firstLevelInitial(code))
                return initial;
        }
    }
    return unihanInitial(codePoint);
}

} // namespace

QString pinyinInitials(const QString &text)
{
    thread_local Gb2312Encoder encoder;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A character outside the Basic Multilingual Plane takes two UTF-16 units; a lone
        // surrogate is taken as it is and copied.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (const char16_t initial = initialOf(codePoint, encoder))
            result += QChar(initial);
        else
            result += QStringView(text).sliced(i, width);
        i += width;
    }
    return result;
}

} // namespace pk
