/*
 * Compares text by its NFC form, so canonically equivalent spellings count as equal and compare
 * gives 0 for them. Plain ASCII skips the conversion.
 */
#include "core/sync/SyncText.h"

#include "core/base/UnicodeText.h"

#include <algorithm>

namespace morvel {
namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Byte order of UTF-8 is the order of scalar values (char_traits compares as unsigned char).
int byteCompare(std::string_view a, std::string_view b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}

bool SyncText::equal(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // NFC leaves ASCII as it is, so two ASCII texts with different bytes cannot become equal.
    if (isAscii(a) && isAscii(b))
        return false;
    return UnicodeText::nfc(a) == UnicodeText::nfc(b);
}

int SyncText::compare(std::string_view a, std::string_view b)
{
    if (isAscii(a) && isAscii(b))
        return byteCompare(a, b);
    return byteCompare(UnicodeText::nfc(a), UnicodeText::nfc(b));
}

}
