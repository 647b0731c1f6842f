#include "core/sync/records/SyncText.h"

#include "core/base/Ascii.h"
#include "core/base/UnicodeText.h"

namespace morvel {
namespace {

// Byte order of UTF-8 is the order of scalar values (char_traits compares as unsigned char).
int byteCompare(std::string_view a, std::string_view b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}

bool SyncText::equal(std::string_view a, std::string_view b)
{
    if (Ascii::isAscii(a) && Ascii::isAscii(b))
        return a == b;
    return UnicodeText::canonicallyEqual(a, b);
}

int SyncText::compare(std::string_view a, std::string_view b)
{
    if (Ascii::isAscii(a) && Ascii::isAscii(b))
        return byteCompare(a, b);
    return byteCompare(UnicodeText::nfc(a), UnicodeText::nfc(b));
}

}
