#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace morvel {

// Content fingerprints: "t:" or "d:" and the lower-case hex SHA-256 digest (66 characters).
struct SyncHash {
    // Of text without its leading and trailing white space and line breaks.
    static std::string ofText(std::string_view text);
    static std::string ofData(std::span<const std::uint8_t> data);
};

}
