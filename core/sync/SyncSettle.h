#pragma once
#include "core/sync/records/SyncRecord.h"

#include <functional>
#include <vector>

namespace morvel {

// The replica's settle loop: ask the resolvers for corrections and fold them in until there are none,
// for at most `maxPasses` passes (a pass whose corrections all lose still counts).
struct SyncSettle {
    static constexpr int maxPasses = 8;
    // Returns the number of passes that had corrections.
    static int run(const std::function<std::vector<SyncRecord>()>& corrections,
                   const std::function<void(const SyncRecord&)>& fold);
};

}
