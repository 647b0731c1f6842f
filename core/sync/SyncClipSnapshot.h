#pragma once
#include "core/base/HeldText.h"
#include "core/base/Instant.h"
#include "core/sync/records/SyncDecodingError.h"
#include "core/sync/records/SyncFieldMap.h"
#include "core/sync/records/SyncOrigin.h"
#include "core/sync/records/SyncRecord.h"
#include "core/sync/records/SyncResult.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace morvel {

// The values of one clip that sync exchanges. The text is shared with whoever made the snapshot
// (the clip store), not copied.
struct SyncClipSnapshot {
    std::string id;
    std::string kind;
    std::string category;
    std::shared_ptr<const HeldText> text;
    std::optional<std::string> fileName;
    std::optional<std::int64_t> byteCount;
    std::optional<SyncBytes> payloadKey;
    Instant capturedAt = 0;
    Instant lastUsedAt = 0;
    std::string contentHash;
    std::optional<std::string> pinboardID;
    std::optional<std::string> note;
    bool isSensitive = false;
    SyncOrigin origin = SyncOrigin::local;
    std::optional<std::string> sourceApp;

    // Full field set, written when the clip enters sync (10 to 15 entries).
    SyncFieldMap all() const;
    // The four fields that may change later; "pinboardID" and "note" are cleared when there is none.
    SyncFieldMap mutableFields() const;

    // Nothing unless the record is a live clip with "kind", "contentHash" and a date "capturedAt".
    static std::optional<SyncClipSnapshot> fromRecord(const SyncRecord& record);

    nlohmann::json toJson() const;
    static SyncResult<SyncClipSnapshot, SyncDecodingError> fromJson(const nlohmann::json& json);

    friend bool operator==(const SyncClipSnapshot& a, const SyncClipSnapshot& b);
};

}
