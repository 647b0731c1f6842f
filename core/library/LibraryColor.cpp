/*
 * Turns a clip's text into three colour bytes: fromHex brings the text to six characters, readHex
 * folds them into one number, and shifts split that number into channels.
 */
#include "core/library/LibraryColor.h"
#include "core/base/CNumber.h"

#include <string>

namespace morvel {

namespace {

// An unsigned hexadecimal reading of six characters: one sign may lead, and a minus only before
// zeros (the value 0).
std::optional<std::uint32_t> readHex(std::string_view digits)
{
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return std::nullopt;
    // Six characters make at most 24 bits, so the value cannot overflow.
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = CNumber::hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

}

std::optional<LibraryColor::RGB> LibraryColor::fromHex(std::string_view text)
{
    while (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '#')
        text.remove_suffix(1);
    std::string six;
    // Each character of the short form is doubled, so "1af" becomes "11aaff". A sign is doubled
    // too: "+12" becomes "++1122", of which readHex strips only the first. In the long form
    // "+12345" reads as 0x012345.
    if (text.size() == 3) {
        for (const char c : text)
            six.append(2, c);
    } else if (text.size() == 6) {
        six = text;
    } else {
        return std::nullopt;
    }
    const auto value = readHex(six);
    if (!value)
        return std::nullopt;
    return RGB{static_cast<std::uint8_t>((*value >> 16) & 0xFF), static_cast<std::uint8_t>((*value >> 8) & 0xFF),
               static_cast<std::uint8_t>(*value & 0xFF)};
}

}
