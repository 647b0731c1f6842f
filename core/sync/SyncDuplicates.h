#pragma once
#include "core/sync/records/SyncRecord.h"

#include <vector>

namespace morvel {

// Collapses live clips with the same fingerprint into one keeper that carries the best of their
// last use, pinboard, note and sensitivity; the others become "merge" tombstones.
struct SyncDuplicates {
    // Changed keepers and the losers' tombstones, group by group in fingerprint order.
    static std::vector<SyncRecord> resolve(const std::vector<SyncRecord>& records);
    // Whether `a` survives over `b`: local first, then the earlier capture, then the smaller id.
    static bool keeps(const SyncRecord& a, const SyncRecord& b);
};

}
