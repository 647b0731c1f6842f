#pragma once
#include <optional>
#include <string>

namespace morvel {

// The stored form of a clip's tags: one string, names separated by ", ", first spelling wins.
struct ClipTags {
    // Splits at commas, trims each piece, drops empty pieces and case-insensitive repeats.
    // Nothing when no tag remains.
    static std::optional<std::string> normalized(const std::optional<std::string>& raw);
};

}
