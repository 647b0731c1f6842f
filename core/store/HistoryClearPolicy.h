#pragma once
#include <vector>

namespace morvel {

// Which entries clearing the history removes.
struct HistoryClearPolicy {
    // Ascending indices: all of them, or those that are not pinned.
    static std::vector<int> indicesToClear(const std::vector<bool>& isPinned, bool includingPinned);
    static int pinnedCount(const std::vector<bool>& isPinned);
};

}
