#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace morvel {

// Whom the bridge serves when one more peer connects: at most `perPeer` connections of one peer
// process and `total` in all. The newcomer is always served. At its own limit, one of its own
// connections makes room; at the limit in all, one of the peer that holds the most (so a peer that
// opens many costs only its own). Of those, the one idle longest goes, else the one whose replies
// have waited unread longest, else the oldest.
struct BridgeAdmission {
    struct Limits {
        std::size_t total = 0;
        std::size_t perPeer = 0;
    };
    // A connection being served: its peer process; since when it has been idle (nothing being
    // worked on or written), none while busy; since when its replies have waited with the peer
    // taking none, none while it takes them; when it was opened.
    struct Open {
        std::int64_t peer = 0;
        std::optional<double> idleSince;
        std::optional<double> unreadSince;
        double openedAt = 0;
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
