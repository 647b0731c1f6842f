#pragma once
#include "core/sync/records/SyncRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

// Live clips beyond a history limit, most recently used first; clips on a pinboard never go.
struct SyncTrim {
    static std::vector<std::string> idsToTrim(const std::vector<SyncRecord>& records,
                                              std::optional<std::int64_t> limit);
};

}
