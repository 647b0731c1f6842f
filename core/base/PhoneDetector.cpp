/*
 * Finds the first valid phone number in UTF-8 text with libphonenumber and gives its place as a
 * UTF-16 range.
 */
#include "core/base/PhoneDetector.h"

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include <string>

namespace morvel {

std::optional<Utf16Range> PhoneDetector::firstMatch(std::string_view text, std::string_view region)
{
    using namespace i18n::phonenumbers;
    // "ZZ" is the library's code for an unknown region.
    const std::string regionCode = region.empty() ? std::string("ZZ") : std::string(region);
    // 65535 bounds how many invalid candidates are tried before the search gives up.
    PhoneNumberMatcher matcher(*PhoneNumberUtil::GetInstance(), std::string(text), regionCode,
                               PhoneNumberMatcher::VALID, 65535);
    if (!matcher.HasNext()) {
        return std::nullopt;
    }
    PhoneNumberMatch match;
    if (!matcher.Next(&match)) {
        return std::nullopt;
    }
    // The library counts UTF-8 bytes.
    const auto start = static_cast<std::size_t>(match.start());
    const auto end = start + static_cast<std::size_t>(match.length());
    // In "é +1..." a number at byte 3 starts at UTF-16 offset 2.
    return Utf16Range{UnicodeText::utf16Offset(text, start), UnicodeText::utf16Offset(text, end)};
}

}
