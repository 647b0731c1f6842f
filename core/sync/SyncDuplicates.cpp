/*
 * Groups live clips by content hash and, for each group of two or more, picks a keeper, merges
 * chosen fields into it and marks the rest as deleted. keeps supplies the order that decides the
 * keeper, while best and newestSensitive choose the carried fields independently of that order.
 * The input is left untouched: resolve returns copies of the records that have to change.
 */
#include "core/sync/SyncDuplicates.h"

#include "core/sync/sealing/SyncKey.h"
#include "core/sync/records/SyncText.h"

#include <algorithm>
#include <map>

namespace morvel {
namespace {

bool isLocal(const SyncRecord& record)
{
    // A record without an origin counts as not local.
    const std::string* origin = record.stringValue(SyncKey::origin);
    return origin && *origin == "local";
}

double capturedAtOr(const SyncRecord& record, double missing)
{
    // The caller picks the fallback, because a missing date has to sort last in keeps but gives
    // the earliest time in a tombstone.
    const double* captured = record.dateValue(SyncKey::capturedAt);
    return captured ? *captured : missing;
}

const SyncField* fieldOf(const SyncRecord& record, std::string_view key)
{
    // An entry whose value was cleared still counts as a field here; null means that the key is
    // absent altogether.
    const auto it = record.fields.find(key);
    return it == record.fields.end() ? nullptr : &it->second;
}

void assign(SyncRecord& record, std::string_view key, const std::optional<SyncField>& field)
{
    if (!field) {
        if (const auto it = record.fields.find(key); it != record.fields.end())
            record.fields.erase(it);
    } else {
        record.fields.insert_or_assign(std::string(key), *field);
    }
}

// "isSensitive": the newest true field; at equal times the following one wins unless the current
// device is greater.
std::optional<SyncField> newestSensitive(const std::vector<const SyncRecord*>& group)
{
    std::optional<SyncField> current;
    for (const SyncRecord* record : group) {
        const SyncField* field = fieldOf(*record, SyncKey::isSensitive);
        // A false value is skipped however new it is: with true stamped 5 and false stamped 9, the
        // field stamped 5 is returned, so one sensitive copy makes the keeper sensitive.
        if (!field || !field->value || field->value->boolValue() != true)
            continue;
        if (!current || field->modifiedAt > current->modifiedAt
            || (field->modifiedAt == current->modifiedAt && !(SyncText::compare(current->device, field->device) > 0)))
            current = *field;
    }
    return current;
}

// The surviving field among the records: by later date when `byValue` and both hold differing dates,
// else by later stamp; at an exact tie the field met first stays.
std::optional<SyncField> best(const std::vector<const SyncRecord*>& records, std::string_view key, bool byValue)
{
    const SyncField* choice = nullptr;
    for (const SyncRecord* record : records) {
        const SyncField* field = fieldOf(*record, key);
        if (!field)
            continue;
        if (!choice) {
            choice = field;
            continue;
        }
        const double* dateChoice = choice->value ? choice->value->dateIf() : nullptr;
        const double* dateField = field->value ? field->value->dateIf() : nullptr;
        // With byValue, a date of 70 stamped 3 beats a date of 50 stamped 9; without it, the one
        // stamped 9 wins. Equal dates, or a side without a date, fall through to the stamps, and
        // equal stamps to the greater device.
        if (byValue && dateChoice && dateField && *dateChoice != *dateField) {
            if (*dateField > *dateChoice)
                choice = field;
        } else if (field->modifiedAt != choice->modifiedAt) {
            if (field->modifiedAt > choice->modifiedAt)
                choice = field;
        } else if (SyncText::compare(field->device, choice->device) > 0) {
            choice = field;
        }
    }
    return choice ? std::optional(*choice) : std::nullopt;
}

}

bool SyncDuplicates::keeps(const SyncRecord& a, const SyncRecord& b)
{
    const bool localA = isLocal(a);
    if (localA != isLocal(b))
        return localA;
    // An undated clip counts as captured in the distant future, so it loses to a dated one of the
    // same origin.
    const double capturedA = capturedAtOr(a, SyncDates::distantFuture);
    const double capturedB = capturedAtOr(b, SyncDates::distantFuture);
    if (capturedA != capturedB)
        return capturedA < capturedB;
    // The id settles what is left, so the keeper doesn't depend on the input order as long as ids
    // differ.
    return SyncText::less(a.id, b.id);
}

std::vector<SyncRecord> SyncDuplicates::resolve(const std::vector<SyncRecord>& records)
{
    // Keys and pointers refer into `records`, which must stay unchanged while the groups are in
    // use. The ordered map yields the groups in hash order.
    std::map<std::string_view, std::vector<const SyncRecord*>> groups;
    for (const auto& record : records) {
        if (record.type != SyncRecordType::clip || record.isDeleted())
            continue;
        if (const std::string* hash = record.stringValue(SyncKey::contentHash))
            groups[*hash].push_back(&record);
    }

    std::vector<SyncRecord> result;
    for (const auto& [hash, group] : groups) {
        if (group.size() < 2)
            continue;
        auto sorted = group;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const SyncRecord* a, const SyncRecord* b) { return keeps(*a, *b); });
        const SyncRecord& keeper = *sorted.front();

        // The carried fields are chosen over the group in input order.
        SyncRecord merged = keeper;
        assign(merged, SyncKey::lastUsedAt, best(group, SyncKey::lastUsedAt, true));
        // A cleared pinboardID takes part too: set at stamp 10 and cleared at stamp 20, it ends up
        // cleared.
        assign(merged, SyncKey::pinboardID, best(group, SyncKey::pinboardID, false));
        // Empty notes are left out beforehand, since a later empty one would otherwise beat an
        // earlier text. If no member has text, the keeper's own note stays as it is.
        std::vector<const SyncRecord*> noted;
        for (const SyncRecord* member : group) {
            const std::string* note = member->stringValue(SyncKey::note);
            if (note && !note->empty())
                noted.push_back(member);
        }
        if (!noted.empty())
            assign(merged, SyncKey::note, best(noted, SyncKey::note, false));
        if (auto sensitive = newestSensitive(group))
            assign(merged, SyncKey::isSensitive, sensitive);
        // An unchanged keeper is not returned, so a group may contribute tombstones alone.
        if (!(merged == keeper))
            result.push_back(std::move(merged));

        // Losers keep their fields and gain a deletion dated by their own capture. No clock is
        // read, so the same input gives the same tombstones on each run.
        for (auto it = sorted.begin() + 1; it != sorted.end(); ++it) {
            SyncRecord loser = **it;
            loser.deletion =
                SyncDeletion{capturedAtOr(loser, SyncDates::distantPast), "merge", SyncDeletionReason::merge};
            result.push_back(std::move(loser));
        }
    }
    return result;
}

}
