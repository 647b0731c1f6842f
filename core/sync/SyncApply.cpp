/*
 * Works out which store changes would make local clips and pinboards match the replica's records,
 * without making them. changes() indexes the local snapshots by id, sorts the records and hands
 * each to the function for its type. That function compares the record with its local counterpart
 * and returns one change or nothing.
 */
#include "core/sync/SyncApply.h"

#include "core/base/UnicodeText.h"
#include "core/sync/SyncSnapshotIndex.h"

#include <algorithm>

namespace morvel {
namespace {

std::optional<SyncLocalChange> clipChange(const SyncRecord& record,
                                          const std::unordered_map<std::string_view, const SyncClipSnapshot*>& local)
{
    const auto found = local.find(record.id);
    // Deletions are settled first, because fromRecord() gives nothing for a deleted record and the
    // removal would be lost.
    if (record.deletion) {
        // A clip that left this device's scope stays in its store.
        if (record.deletion->reason == SyncDeletionReason::leftScope || found == local.end())
            return std::nullopt;
        return SyncLocalChange{SyncLocalChange::RemoveClip{record.id}};
    }
    auto snapshot = SyncClipSnapshot::fromRecord(record);
    if (!snapshot)
        return std::nullopt;
    if (found == local.end())
        return SyncLocalChange{SyncLocalChange::InsertClip{std::move(*snapshot)}};
    // Without this check every pass would update clips that already match.
    if (*found->second == *snapshot)
        return std::nullopt;
    return SyncLocalChange{SyncLocalChange::UpdateClip{std::move(*snapshot)}};
}

std::optional<SyncLocalChange>
pinboardChange(const SyncRecord& record, const std::unordered_map<std::string_view, const SyncPinboardSnapshot*>& local)
{
    const auto found = local.find(record.id);
    if (record.deletion) {
        // Unlike a clip, a pinboard is removed whatever the reason of the deletion.
        if (found == local.end())
            return std::nullopt;
        return SyncLocalChange{SyncLocalChange::RemovePinboard{record.id}};
    }
    auto snapshot = SyncPinboardSnapshot::fromRecord(record);
    // A single upsert serves both new and changed pinboards, so an unreadable record and an
    // unchanged one are all that has to be left out.
    if (!snapshot || (found != local.end() && *found->second == *snapshot))
        return std::nullopt;
    return SyncLocalChange{SyncLocalChange::UpsertPinboard{std::move(*snapshot)}};
}

}

std::vector<SyncLocalChange> SyncApply::changes(const std::vector<SyncRecord>& records,
                                                const std::vector<SyncClipSnapshot>& localClips,
                                                const std::vector<SyncPinboardSnapshot>& localPinboards)
{
    const auto clips = SyncSnapshotIndex::byId(localClips);
    const auto pinboards = SyncSnapshotIndex::byId(localPinboards);

    // Sort by the NFC form of the ids, computed once per record.
    std::vector<std::pair<std::string, const SyncRecord*>> sorted;
    sorted.reserve(records.size());
    for (const auto& record : records)
        sorted.emplace_back(UnicodeText::nfc(record.id), &record);
    // Only the normalised ids are compared. The stable sort keeps records with the same normalised
    // id in the order they were given, so equal input gives equal output.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<SyncLocalChange> result;
    for (const auto& [key, record] : sorted) {
        // Stays empty for a record of any other type, which then adds nothing to the result.
        std::optional<SyncLocalChange> change;
        if (record->type == SyncRecordType::clip)
            change = clipChange(*record, clips);
        else if (record->type == SyncRecordType::pinboard)
            change = pinboardChange(*record, pinboards);
        if (change)
            result.push_back(std::move(*change));
    }
    return result;
}

}
