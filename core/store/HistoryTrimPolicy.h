#pragma once
#include <vector>

namespace morvel {

// Which entries go when the history (newest first) is over its size limit. Protected entries (on a
// pinboard or with a reminder) never go and do not count toward the limit.
struct HistoryTrimPolicy {
    // Ascending indices to delete so that at most `maxItems` unprotected entries remain.
    static std::vector<int> indicesToDrop(const std::vector<bool>& isProtected, int maxItems);
};

}
