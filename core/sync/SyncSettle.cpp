/*
 * Folds a pass's whole list before asking for corrections again, so the next pass judges the
 * combined result; the cap guarantees an end.
 */
#include "core/sync/SyncSettle.h"

namespace morvel {

int SyncSettle::run(const std::function<std::vector<SyncRecord>()>& corrections,
                    const std::function<void(const SyncRecord&)>& fold)
{
    int passes = 0;
    while (passes < maxPasses) {
        const auto found = corrections();
        if (found.empty())
            break;
        ++passes;
        for (const auto& correction : found)
            fold(correction);
    }
    return passes;
}

}
