/*
 * Compares two successive snapshots by id and emits the operations that carry the replica from the
 * old state to the new. For clips, eligibility under the old and new settings is compared first,
 * and fields are compared when a clip was in sync both times. Pinboards have no such filter. In
 * both cases new and changed items come first in the order of the new list, followed by removals
 * in the order of the old list. boundDates is a separate pass that edits a finished list of
 * operations in place.
 */
#include "core/sync/SyncDiff.h"

#include "core/sync/sealing/SyncKey.h"
#include "core/sync/sealing/SyncMedia.h"
#include "core/sync/SyncSnapshotIndex.h"

#include <unordered_set>

namespace morvel {
namespace {

// Entries of `now` that differ from `before`; a key missing from `before` differs.
SyncFieldMap changedEntries(const SyncFieldMap& now, const SyncFieldMap& before)
{
    // Keys found only in `before` yield nothing, so a field to be cleared must be present in `now`
    // with an empty value. With before {a:1, b:2} and now {a:1, b:3} the result is {b:3}.
    SyncFieldMap changed;
    for (const auto& [key, value] : now) {
        const auto it = before.find(key);
        if (it == before.end() || it->second != value)
            changed.emplace(key, value);
    }
    return changed;
}

}

bool SyncDiff::isEligible(const SyncClipSnapshot& clip, SyncScope scope, bool syncSensitive)
{
    // All three conditions must hold: a pinned clip is still refused when it is too large, or when
    // it is sensitive and that setting is off.
    return (!clip.isSensitive || syncSensitive) && SyncMedia::fits(clip.byteCount)
           && (scope == SyncScope::everything || clip.pinboardID.has_value());
}

std::vector<SyncOperation> SyncDiff::clips(const std::vector<SyncClipSnapshot>& oldClips,
                                           const std::vector<SyncClipSnapshot>& newClips,
                                           const std::map<std::string, SyncDeletionReason>& removedBecause,
                                           SyncScope scope, bool syncSensitive)
{
    // With the same settings on both sides, a clip can enter or leave sync only through a change
    // of its own, such as being pinned.
    return clips(oldClips, newClips, removedBecause, scope, syncSensitive, scope, syncSensitive);
}

std::vector<SyncOperation> SyncDiff::clips(const std::vector<SyncClipSnapshot>& oldClips,
                                           const std::vector<SyncClipSnapshot>& newClips,
                                           const std::map<std::string, SyncDeletionReason>& removedBecause,
                                           SyncScope scope, bool syncSensitive, SyncScope oldScope,
                                           bool oldSyncSensitive)
{
    const auto before = SyncSnapshotIndex::byId(oldClips);
    const auto after = SyncSnapshotIndex::byId(newClips);
    std::vector<SyncOperation> operations;
    // Comparing eligibility then and now gives four cases: entered sends every field, left sends a
    // withdrawal, stayed in sends the changed fields, stayed out sends nothing. If the scope
    // narrows from everything to pinned clips, an unpinned clip goes from eligible to ineligible
    // and is withdrawn.
    for (const auto& n : newClips) {
        const bool nowEligible = isEligible(n, scope, syncSensitive);
        const auto found = before.find(n.id);
        if (found == before.end()) {
            if (nowEligible)
                operations.push_back(SyncOperation::set(n.id, SyncRecordType::clip, n.all()));
            continue;
        }
        const SyncClipSnapshot& o = *found->second;
        const bool wasEligible = isEligible(o, oldScope, oldSyncSensitive);
        if (!wasEligible && nowEligible) {
            operations.push_back(SyncOperation::set(n.id, SyncRecordType::clip, n.all()));
        } else if (wasEligible && !nowEligible) {
            // The clip still exists locally, so the reason is leftScope, which a merge can undo,
            // unlike the other deletions.
            operations.push_back(SyncOperation::remove(n.id, SyncDeletionReason::leftScope));
        } else if (wasEligible && nowEligible) {
            auto changed = changedEntries(n.mutableFields(), o.mutableFields());
            if (!changed.empty())
                operations.push_back(SyncOperation::set(n.id, SyncRecordType::clip, std::move(changed)));
        }
    }
    // A clip that was not eligible before gets no removal. One without an entry in removedBecause
    // counts as deleted by the user.
    for (const auto& o : oldClips) {
        if (after.contains(o.id) || !isEligible(o, oldScope, oldSyncSensitive))
            continue;
        const auto reason = removedBecause.find(o.id);
        operations.push_back(
            SyncOperation::remove(o.id, reason == removedBecause.end() ? SyncDeletionReason::user : reason->second));
    }
    return operations;
}

void SyncDiff::boundDates(std::vector<SyncOperation>& operations, Instant latest)
{
    // Deletions, pinboards, cleared entries and values that aren't dates pass through unchanged.
    // With latest = 100, a capturedAt of 130 becomes 100 and one of 90 stays.
    for (auto& operation : operations) {
        auto* set = std::get_if<SyncOperation::Set>(&operation.step);
        if (!set || set->type != SyncRecordType::clip)
            continue;
        for (const std::string_view key : {SyncKey::capturedAt, SyncKey::lastUsedAt}) {
            const auto found = set->fields.find(key);
            if (found == set->fields.end() || !found->second)
                continue;
            if (const double* date = found->second->dateIf(); date && *date > latest)
                found->second = SyncValue::fromDate(latest);
        }
    }
}

std::vector<SyncOperation> SyncDiff::pinboards(const std::vector<SyncPinboardSnapshot>& oldPinboards,
                                               const std::vector<SyncPinboardSnapshot>& newPinboards)
{
    const auto before = SyncSnapshotIndex::byId(oldPinboards);
    // Holds views of the ids in newPinboards, which outlives the set.
    std::unordered_set<std::string_view> present;
    std::vector<SyncOperation> operations;
    for (const auto& p : newPinboards) {
        present.insert(p.id);
        const auto found = before.find(p.id);
        if (found == before.end()) {
            operations.push_back(SyncOperation::set(p.id, SyncRecordType::pinboard, p.fields()));
            continue;
        }
        // Both sides come from fields(), which fills in the same keys each time, so no key can
        // vanish unnoticed between snapshots.
        auto changed = changedEntries(p.fields(), found->second->fields());
        if (!changed.empty())
            operations.push_back(SyncOperation::set(p.id, SyncRecordType::pinboard, std::move(changed)));
    }
    for (const auto& o : oldPinboards)
        if (!present.contains(o.id))
            operations.push_back(SyncOperation::remove(o.id, SyncDeletionReason::user));
    return operations;
}

}
