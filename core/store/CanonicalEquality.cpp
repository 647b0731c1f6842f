/*
 * Settles equal bytes and all-ASCII pairs without the slower Unicode comparison.
 */
#include "core/store/CanonicalEquality.h"

#include "core/base/UnicodeText.h"

#include <algorithm>

namespace morvel {

bool canonicallyEqual(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // Pure ASCII never has another canonical form.
    const auto ascii = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    // Both sides must be ASCII: the Kelvin sign U+212A is canonically equal to a plain K.
    if (ascii(a) && ascii(b))
        return false;
    return UnicodeText::canonicallyEqual(a, b);
}

}
