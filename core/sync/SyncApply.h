#pragma once
#include "core/sync/SyncClipSnapshot.h"
#include "core/sync/SyncLocalChange.h"
#include "core/sync/SyncPinboardSnapshot.h"
#include "core/sync/records/SyncRecord.h"

#include <vector>

namespace morvel {

// The store changes that bring local clips and pinboards to the replica's records, in id order.
struct SyncApply {
    static std::vector<SyncLocalChange> changes(const std::vector<SyncRecord>& records,
                                                const std::vector<SyncClipSnapshot>& localClips,
                                                const std::vector<SyncPinboardSnapshot>& localPinboards);
};

}
