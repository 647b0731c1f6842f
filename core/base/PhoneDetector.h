#pragma once
#include "core/base/UnicodeText.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace morvel {

// Finds phone numbers in text with libphonenumber (valid numbers only). `region` is the
// two-letter country whose national formats are understood ("US", "GB", ...); with an empty
// or unknown region only numbers written with "+" and a country code are found.
struct PhoneDetector {
    // No match is longer than this many UTF-8 bytes (the library refuses longer candidates).
    static constexpr std::size_t maxMatchBytes = 250;

    static std::optional<Utf16Range> firstMatch(std::string_view text, std::string_view region);
};

}
