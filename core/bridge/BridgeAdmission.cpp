/*
 * Chooses which open connection gives way to a newcomer. `decide` counts connections per peer,
 * tests the newcomer's own limit before the total, and passes `leastUseful` a predicate naming the
 * candidates. The answer is an index into the caller's `open`, so it holds only while that vector
 * is unchanged.
 */
#include "core/bridge/BridgeAdmission.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace morvel {

namespace {

// Of the connections `within`: the idlest, else the one unread longest, else the oldest.
template <class Within>
std::optional<std::size_t> leastUseful(const std::vector<BridgeAdmission::Open>& open, Within within)
{
    // The leading number outranks the time: idle since 50 gives (0, 50), which goes before unread
    // since 10, (1, 10).
    const auto rank = [](const BridgeAdmission::Open& o) {
        if (o.idleSince)
            return std::tuple(0, *o.idleSince);
        if (o.unreadSince)
            return std::tuple(1, *o.unreadSince);
        return std::tuple(2, o.openedAt);
    };
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < open.size(); ++i)
        if (within(open[i]) && (!found || rank(open[i]) < rank(open[*found])))
            found = i;
    return found;
}

}

BridgeAdmission::Decision BridgeAdmission::decide(const std::vector<Open>& open, std::int64_t peer, Limits limits)
{
    std::map<std::int64_t, std::size_t> held;
    for (const Open& o : open)
        ++held[o.peer];
    if (held[peer] >= limits.perPeer)
        return {true, leastUseful(open, [peer](const Open& o) { return o.peer == peer; })};
    if (open.size() >= limits.total) {
        std::size_t most = 0;
        for (const auto& [who, count] : held)
            most = std::max(most, count);
        // Peers tied for the most are all candidates.
        return {true, leastUseful(open, [&held, most](const Open& o) { return held.at(o.peer) == most; })};
    }
    return {true, std::nullopt};
}

}
