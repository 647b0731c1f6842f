#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace morvel {

// Field names of sync records.
struct SyncKey {
    static constexpr std::string_view kind = "kind";
    static constexpr std::string_view category = "category";
    static constexpr std::string_view text = "text";
    static constexpr std::string_view capturedAt = "capturedAt";
    static constexpr std::string_view lastUsedAt = "lastUsedAt";
    static constexpr std::string_view contentHash = "contentHash";
    static constexpr std::string_view pinboardID = "pinboardID";
    static constexpr std::string_view note = "note";
    static constexpr std::string_view isSensitive = "isSensitive";
    static constexpr std::string_view origin = "origin";
    static constexpr std::string_view originDevice = "originDevice";
    static constexpr std::string_view sourceApp = "sourceApp";
    static constexpr std::string_view payloadKey = "payloadKey";
    static constexpr std::string_view fileName = "fileName";
    static constexpr std::string_view byteCount = "byteCount";
    static constexpr std::string_view schemaVersion = "schemaVersion";
    static constexpr std::string_view name = "name";
    static constexpr std::string_view order = "order";
    static constexpr std::string_view createdAt = "createdAt";

    // Clip fields fixed once the clip has entered sync.
    static const std::set<std::string, std::less<>>& immutable();
    // Fields merged by the later date value rather than the later write.
    static const std::set<std::string, std::less<>>& maxMerged();
    // Clip fields that hold what the user copied or wrote; a clip's tombstone clears them.
    static const std::set<std::string, std::less<>>& content();
};

struct SyncSchema {
    static constexpr std::int64_t version = 1;
    static bool canRead(std::optional<std::int64_t> recordVersion)
    {
        return !recordVersion || *recordVersion <= version;
    }
};

// Where sync must order or stamp a missing date.
struct SyncDates {
    static constexpr double distantPast = -63114076800.0;
    static constexpr double distantFuture = 63113904000.0;
};

}
