#include "core/bridge/BridgeAdmission.h"

#include <algorithm>

namespace morvel {

namespace {

// The connection idle longest among those `within` takes; none when all are busy.
template <class Within>
std::optional<std::size_t> idlest(const std::vector<BridgeAdmission::Open>& open, Within within)
{
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < open.size(); ++i) {
        if (!within(open[i]) || !open[i].idleSince)
            continue;
        if (!found || *open[i].idleSince < *open[*found].idleSince)
            found = i;
    }
    return found;
}

}

BridgeAdmission::Decision BridgeAdmission::decide(const std::vector<Open>& open, std::int64_t peer, Limits limits)
{
    const auto ofPeer = [peer](const Open& o) { return o.peer == peer; };
    if (std::size_t(std::count_if(open.begin(), open.end(), ofPeer)) >= limits.perPeer) {
        const auto closing = idlest(open, ofPeer);
        // One of its own goes, which leaves room in all as well.
        return {closing.has_value(), closing};
    }
    if (open.size() >= limits.total) {
        const auto closing = idlest(open, [](const Open&) { return true; });
        return {closing.has_value(), closing};
    }
    return {true, std::nullopt};
}

}
