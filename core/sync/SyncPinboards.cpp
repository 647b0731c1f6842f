/*
 * Finds live pinboards whose names share a group key, keeps one of each group and returns the
 * changes as new records, leaving the input untouched. The outcome depends only on the records,
 * not on a clock or the local device, so replicas holding the same records reach the same
 * corrections. Clips are handled last, since they need the finished map from dropped ids to kept
 * ids.
 */
#include "core/sync/SyncPinboards.h"

#include "core/base/UnicodeText.h"
#include "core/sync/sealing/SyncKey.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace morvel {
namespace {

double createdAtOr(const SyncRecord& pinboard, double missing)
{
    const double* created = pinboard.dateValue(SyncKey::createdAt);
    return created ? *created : missing;
}

}

std::string SyncPinboards::normalized(std::string_view name)
{
    return UnicodeText::lowercased(UnicodeText::trimmed(name, TrimSet::whiteSpace));
}

// NFC makes a composed "é" and an "e" with a combining accent give one key.
std::string SyncPinboards::groupKey(std::string_view name) { return UnicodeText::nfc(normalized(name)); }

std::vector<SyncRecord> SyncPinboards::resolve(const std::vector<SyncRecord>& records)
{
    // The groups hold pointers into `records`, so that vector must stay unchanged until the end.
    std::map<std::string, std::vector<const SyncRecord*>> groups;
    for (const auto& record : records) {
        if (record.type != SyncRecordType::pinboard || record.isDeleted())
            continue;
        if (const std::string* name = record.stringValue(SyncKey::name))
            groups[groupKey(*name)].push_back(&record);
    }

    std::vector<SyncRecord> result;
    std::unordered_map<std::string, std::string> renamed;
    for (auto& [key, group] : groups) {
        if (group.size() < 2)
            continue;
        // An undated pinboard sorts last and so never displaces a dated one. The id breaks ties,
        // which makes the keeper independent of input order.
        std::stable_sort(group.begin(), group.end(), [](const SyncRecord* a, const SyncRecord* b) {
            const double createdA = createdAtOr(*a, SyncDates::distantFuture);
            const double createdB = createdAtOr(*b, SyncDates::distantFuture);
            if (createdA != createdB)
                return createdA < createdB;
            return a->id < b->id;
        });
        const std::string& keeper = group.front()->id;
        for (auto it = group.begin() + 1; it != group.end(); ++it) {
            renamed.insert_or_assign((*it)->id, keeper);
            // The tombstone is stamped with the dropped pinboard's own creation time. With "Work"
            // created at 100 and " work " at 200, the first stays and the second gets a deletion
            // at 200.
            SyncRecord dropped = **it;
            dropped.deletion =
                SyncDeletion{createdAtOr(dropped, SyncDates::distantPast), "merge", SyncDeletionReason::merge};
            result.push_back(std::move(dropped));
        }
    }
    if (renamed.empty())
        return result;

    for (const auto& record : records) {
        if (record.type != SyncRecordType::clip || record.isDeleted())
            continue;
        const std::string* pinboard = record.stringValue(SyncKey::pinboardID);
        if (!pinboard)
            continue;
        const auto target = renamed.find(*pinboard);
        if (target == renamed.end())
            continue;
        // Same stamp as before: the replica merges this as the second argument, which takes exact ties.
        SyncRecord moved = record;
        // stringValue has just found this field, so the lookup cannot miss.
        moved.fields.find(SyncKey::pinboardID)->second.value = SyncValue::fromString(target->second);
        result.push_back(std::move(moved));
    }
    return result;
}

}
