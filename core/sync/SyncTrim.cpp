#include "core/sync/SyncTrim.h"

#include "core/sync/SyncKey.h"

#include <algorithm>

namespace morvel {

std::vector<std::string> SyncTrim::idsToTrim(const std::vector<SyncRecord>& records, std::optional<std::int64_t> limit)
{
    if (!limit)
        return {};
    struct Entry {
        const SyncRecord* record;
        double lastUsed;
        bool isProtected;
    };
    std::vector<Entry> clips;
    for (const auto& record : records) {
        if (record.type != SyncRecordType::clip || record.isDeleted())
            continue;
        const double* lastUsed = record.dateValue(SyncKey::lastUsedAt);
        clips.push_back({&record, lastUsed ? *lastUsed : SyncDates::distantPast,
                         record.stringValue(SyncKey::pinboardID) != nullptr});
    }
    std::stable_sort(clips.begin(), clips.end(), [](const Entry& a, const Entry& b) {
        if (a.lastUsed != b.lastUsed)
            return a.lastUsed > b.lastUsed;
        return a.record->id < b.record->id;
    });
    // Protected clips neither count toward the limit nor go; a limit of 0 or less keeps no other clip.
    std::vector<std::string> ids;
    std::int64_t kept = 0;
    for (const auto& clip : clips) {
        if (clip.isProtected)
            continue;
        if (kept < *limit)
            ++kept;
        else
            ids.push_back(clip.record->id);
    }
    return ids;
}

}
