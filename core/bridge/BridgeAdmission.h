#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace morvel {

// Whom the bridge serves when one more peer connects: at most `perPeer` connections of one peer
// process and `total` in all. When a limit is reached, the connection within it that has been idle
// longest makes room; when none there is idle, the newcomer is refused.
struct BridgeAdmission {
    struct Limits {
        std::size_t total = 0;
        std::size_t perPeer = 0;
    };
    // A connection being served: its peer process, and since when it has been idle (nothing
    // being worked on or written); none while it is busy.
    struct Open {
        std::int64_t peer = 0;
        std::optional<double> idleSince;
    };
    struct Decision {
        bool admitted = false;
        // The place in `open` of the connection to close first.
        std::optional<std::size_t> closing;
        bool operator==(const Decision&) const = default;
    };

    static Decision decide(const std::vector<Open>& open, std::int64_t peer, Limits limits);
};

}
