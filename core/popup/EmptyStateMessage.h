#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace morvel {

// The headline and hint shown in place of an empty clip list.
struct EmptyStateMessage {
    static constexpr std::size_t maxQuoted = 32;  // characters of a search quoted, the ellipsis included

    static std::string text(bool hasAnyClips, const std::optional<std::string>& query,
                            const std::optional<std::string>& pinboard,
                            const std::optional<std::string>& categoryLabel);
    static std::optional<std::string> hint(bool hasAnyClips, const std::optional<std::string>& query,
                                           const std::optional<std::string>& pinboard);
};

}
