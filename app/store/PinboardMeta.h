#pragma once
#include "core/base/Instant.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// The stable identifier and creation time of one pinboard.
struct PinboardMeta {
    std::string id;  // upper-case UUID text
    Instant createdAt = 0;
    bool operator==(const PinboardMeta&) const = default;

    using Map = std::map<std::string, PinboardMeta>;
    // {"<name>": {"id": "...", "createdAt": <seconds>}}; any fault makes the whole map unreadable.
    static std::string encode(const Map& meta);
    static std::optional<Map> decode(std::string_view json);
};

}
