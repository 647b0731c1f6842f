/*
 * Walks from the newest entry and drops unprotected ones past the limit.
 */
#include "core/store/HistoryTrimPolicy.h"

namespace morvel {

std::vector<int> HistoryTrimPolicy::indicesToDrop(const std::vector<bool>& isProtected, int maxItems)
{
    std::vector<int> dropped;
    int unprotected = 0;
    for (int i = 0; i < static_cast<int>(isProtected.size()); ++i) {
        // With maxItems 2, an unprotected, a protected and two unprotected entries give {3}.
        if (!isProtected[i] && ++unprotected > maxItems)
            dropped.push_back(i);
    }
    return dropped;
}

}
