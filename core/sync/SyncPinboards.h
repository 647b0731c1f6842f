#pragma once
#include "core/sync/records/SyncRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Collapses live pinboards of the same name into the earliest one and re-points their clips.
struct SyncPinboards {
    // Without surrounding white space and line breaks, in lower case.
    static std::string normalized(std::string_view name);
    // The key under which two names are the same: the NFC form of `normalized`.
    static std::string groupKey(std::string_view name);
    // Tombstones of the dropped pinboards, then the re-pointed clips in input order.
    static std::vector<SyncRecord> resolve(const std::vector<SyncRecord>& records);
};

}
