/*
 * Lists the ids of live clips that exceed the limit: it sorts them by last use and passes their
 * protection flags to HistoryTrimPolicy, which picks positions to drop. The records themselves are
 * not changed.
 */
#include "core/sync/SyncTrim.h"

#include "core/store/HistoryTrimPolicy.h"
#include "core/sync/sealing/SyncKey.h"

#include <algorithm>
#include <limits>

namespace morvel {

std::vector<std::string> SyncTrim::idsToTrim(const std::vector<SyncRecord>& records, std::optional<std::int64_t> limit)
{
    // No limit means nothing is trimmed, unlike a limit of 0.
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
        // A clip without a last-used date counts as the oldest.
        clips.push_back({&record, lastUsed ? *lastUsed : SyncDates::distantPast,
                         record.stringValue(SyncKey::pinboardID) != nullptr});
    }
    std::stable_sort(clips.begin(), clips.end(), [](const Entry& a, const Entry& b) {
        if (a.lastUsed != b.lastUsed)
            return a.lastUsed > b.lastUsed;
        // Equal dates fall back to the id, so input order does not affect the choice.
        return a.record->id < b.record->id;
    });
    std::vector<bool> isProtected;
    isProtected.reserve(clips.size());
    for (const auto& clip : clips)
        isProtected.push_back(clip.isProtected);
    // Every limit of 0 or less means the same; clamping keeps the value within int.
    const auto maxItems = static_cast<int>(std::clamp<std::int64_t>(*limit, 0, std::numeric_limits<int>::max()));
    std::vector<std::string> ids;
    // The indices refer to the sorted `clips`, so the flags must be in that same order.
    for (const int index : HistoryTrimPolicy::indicesToDrop(isProtected, maxItems))
        ids.push_back(clips[static_cast<size_t>(index)].record->id);
    return ids;
}

}
