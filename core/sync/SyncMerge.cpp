#include "core/sync/SyncMerge.h"

#include "core/sync/sealing/SyncKey.h"
#include "core/sync/records/SyncText.h"

#include <algorithm>
#include <cassert>

namespace morvel {
namespace {

// The earlier (at, device) survives; a full tie takes b.
const SyncDeletion& earlierDeletion(const SyncDeletion& a, const SyncDeletion& b)
{
    if (a.at != b.at)
        return a.at < b.at ? a : b;
    return SyncText::compare(a.device, b.device) < 0 ? a : b;
}

// A withdrawal (the clip left a device's scope) can be undone, so it yields to every other deletion,
// and of two withdrawals the later one stands (a full tie takes b). Other deletions: the earlier.
const SyncDeletion& joinedDeletion(const SyncDeletion& a, const SyncDeletion& b)
{
    const bool withdrawnA = a.reason == SyncDeletionReason::leftScope;
    const bool withdrawnB = b.reason == SyncDeletionReason::leftScope;
    if (withdrawnA != withdrawnB)
        return withdrawnA ? b : a;
    if (!withdrawnA)
        return earlierDeletion(a, b);
    if (a.at != b.at)
        return a.at > b.at ? a : b;
    return SyncText::compare(a.device, b.device) > 0 ? a : b;
}

// The later (modifiedAt, device) wins; a full tie takes b.
const SyncField& laterField(std::string_view name, const SyncField& a, const SyncField& b)
{
    if (SyncKey::maxMerged().contains(name) && a.value && b.value) {
        const double* dateA = a.value->dateIf();
        const double* dateB = b.value->dateIf();
        if (dateA && dateB && *dateA != *dateB)
            return *dateA > *dateB ? a : b;
    }
    if (a.modifiedAt != b.modifiedAt)
        return a.modifiedAt > b.modifiedAt ? a : b;
    return SyncText::compare(a.device, b.device) > 0 ? a : b;
}

}

SyncRecord SyncMerge::merge(const SyncRecord& a, const SyncRecord& b)
{
    assert(a.id == b.id && a.type == b.type);
    SyncRecord result{a.id, a.type, {}, std::nullopt};
    if (a.deletion && b.deletion)
        result.deletion = joinedDeletion(*a.deletion, *b.deletion);
    else if (a.deletion)
        result.deletion = a.deletion;
    else
        result.deletion = b.deletion;

    // Both maps are sorted by name: walk them side by side.
    auto ia = a.fields.begin();
    auto ib = b.fields.begin();
    while (ia != a.fields.end() || ib != b.fields.end()) {
        if (ib == b.fields.end() || (ia != a.fields.end() && ia->first < ib->first)) {
            result.fields.emplace_hint(result.fields.end(), *ia++);
        } else if (ia == a.fields.end() || ib->first < ia->first) {
            result.fields.emplace_hint(result.fields.end(), *ib++);
        } else {
            result.fields.emplace_hint(result.fields.end(), ia->first, laterField(ia->first, ia->second, ib->second));
            ++ia;
            ++ib;
        }
    }
    reviveWithdrawn(result);
    return result;
}

double SyncMerge::latestEdit(const SyncRecord& record)
{
    double latest = 0;
    for (const auto& [name, field] : record.fields)
        if (!SyncKey::maxMerged().contains(name))
            latest = std::max(latest, field.modifiedAt);
    return latest;
}

void SyncMerge::reviveWithdrawn(SyncRecord& record)
{
    if (!record.deletion || record.deletion->reason != SyncDeletionReason::leftScope)
        return;
    const double withdrawnAt = record.deletion->at;
    for (const auto& [name, field] : record.fields) {
        if (field.modifiedAt > withdrawnAt) {
            record.deletion.reset();
            return;
        }
    }
}

}
