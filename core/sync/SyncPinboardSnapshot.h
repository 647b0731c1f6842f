#pragma once
#include "core/base/Instant.h"
#include "core/sync/records/SyncDecodingError.h"
#include "core/sync/records/SyncFieldMap.h"
#include "core/sync/records/SyncRecord.h"
#include "core/sync/records/SyncResult.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace morvel {

// The values of one pinboard that sync exchanges.
struct SyncPinboardSnapshot {
    std::string id;
    std::string name;
    std::int64_t order = 0;
    Instant createdAt = 0;

    // "name", "order" and "createdAt".
    SyncFieldMap fields() const;

    // Nothing unless the record is a live pinboard with a string "name".
    static std::optional<SyncPinboardSnapshot> fromRecord(const SyncRecord& record);

    nlohmann::json toJson() const;
    static SyncResult<SyncPinboardSnapshot, SyncDecodingError> fromJson(const nlohmann::json& json);

    friend bool operator==(const SyncPinboardSnapshot& a, const SyncPinboardSnapshot& b);
};

}
