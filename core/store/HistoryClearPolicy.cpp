/*
 * Works on pin flags alone, one for each entry; the results are positions in that list.
 */
#include "core/store/HistoryClearPolicy.h"

#include <algorithm>

namespace morvel {

std::vector<int> HistoryClearPolicy::indicesToClear(const std::vector<bool>& isPinned, bool includingPinned)
{
    std::vector<int> cleared;
    for (int i = 0; i < static_cast<int>(isPinned.size()); ++i) {
        if (includingPinned || !isPinned[i])
            cleared.push_back(i);
    }
    // These are positions before any removal, so erasing one by one has to start from the back.
    return cleared;
}

int HistoryClearPolicy::pinnedCount(const std::vector<bool>& isPinned)
{
    return static_cast<int>(std::count(isPinned.begin(), isPinned.end(), true));
}

}
