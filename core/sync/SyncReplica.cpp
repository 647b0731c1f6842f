/*
 * Applies local edits, removals and cloud records to one map of records, and keeps beside it the
 * ids to send and indexes that find clashing pinboards and clips. Each write to the map goes
 * through store, which updates the indexes with it; writing `records_` directly would leave them
 * stale. change and receive end in settle, where corrections asks the resolvers about crowded
 * groups and fold merges the answers back through store. Saving covers the device, the records and
 * the queue, while the indexes are rebuilt on load.
 */
#include "core/sync/SyncReplica.h"

#include "core/sync/SyncDuplicates.h"
#include "core/sync/records/SyncJsonReader.h"
#include "core/sync/sealing/SyncKey.h"
#include "core/sync/SyncMerge.h"
#include "core/sync/SyncPinboards.h"
#include "core/sync/records/SyncRecordJson.h"
#include "core/sync/SyncSettle.h"

#include <cmath>
#include <utility>

namespace morvel {

namespace {

// A local write is stamped no earlier than everything this replica has seen of the record, and
// after it when that is later than `now`: a clock behind another device's never lets that device's
// earlier writes win over this one's later ones.
Instant stampAfter(const SyncRecord& record, Instant now)
{
    double latest = record.deletion ? record.deletion->at : now;
    for (const auto& [key, field] : record.fields)
        latest = std::max(latest, field.modifiedAt);
    // With `now` at 100 and a field stamped 105, the result is the next double above 105. With the
    // latest stamp at exactly 100, it stays 100.
    return latest > now ? std::nextafter(latest, SyncDates::distantFuture) : now;
}

}

SyncReplica::SyncReplica(std::string device) : device_(std::move(device)) {}

// Works on a copy and stores it once at the end, so the indexes never see a half-made edit. An
// existing record keeps its own type, whatever `type` says.
void SyncReplica::change(const std::string& id, SyncRecordType type, Instant now, const Edit& edit)
{
    const auto stored = records_.find(id);
    SyncRecord record = stored != records_.end() ? stored->second : SyncRecord{id, type, {}, std::nullopt};
    const SyncRecordType keptType = record.type;
    // The setter only collects writes, so `edit` keeps reading the old values while it runs. All
    // writes then share one stamp, which can be computed only from the stored record.
    std::vector<std::pair<std::string, std::optional<SyncValue>>> writes;
    edit(record, [&writes](std::string_view key, std::optional<SyncValue> value) {
        writes.emplace_back(std::string(key), std::move(value));
    });
    // `edit` gets a mutable record, so the id and type are put back in case it changed them.
    record.id = id;
    record.type = keptType;
    const Instant stamp = stampAfter(stored != records_.end() ? stored->second : record, now);
    for (auto& [key, value] : writes)
        record.set(key, std::move(value), stamp, device_);
    // This must come before the isDeleted check, which has to judge the record as this call leaves
    // it.
    SyncMerge::reviveWithdrawn(record);
    // A deleted clip keeps none of what the user copied or wrote.
    if (record.type == SyncRecordType::clip && record.isDeleted())
        clearContent(record, stamp, true);
    store(std::move(record));
    pending_.insert(id);
    settle();
}

// Needs no settle: a tombstone has no index keys, so storing it can only shrink groups and never
// crowd one. An unknown id is ignored and not queued.
void SyncReplica::remove(const std::string& id, SyncDeletionReason reason, Instant now)
{
    const auto stored = records_.find(id);
    if (stored == records_.end())
        return;
    SyncRecord record = stored->second;
    // A withdrawal never masks a deletion that is for good.
    if (reason == SyncDeletionReason::leftScope && record.deletion
        && record.deletion->reason != SyncDeletionReason::leftScope)
        return;
    // Taken from the stored record, so the new deletion is never stamped earlier than the one it
    // replaces.
    const Instant stamp = stampAfter(record, now);
    record.deletion = SyncDeletion{stamp, device_, reason};
    if (record.type == SyncRecordType::clip)
        clearContent(record, stamp, false);
    store(std::move(record));
    pending_.insert(id);
}

// Operations run in order and each set settles on its own, so a later operation sees the
// corrections caused by an earlier one.
void SyncReplica::apply(const std::vector<SyncOperation>& operations, Instant now)
{
    for (const auto& operation : operations) {
        if (const auto* set = std::get_if<SyncOperation::Set>(&operation.step)) {
            change(set->id, set->type, now, [set](SyncRecord&, const SetField& write) {
                for (const auto& [key, value] : set->fields)
                    write(key, value);
            });
        } else {
            const auto& deletion = std::get<SyncOperation::Delete>(operation.step);
            remove(deletion.id, deletion.reason, now);
        }
    }
}

void SyncReplica::receive(const std::vector<SyncRecord>& incoming)
{
    for (const auto& record : incoming) {
        const auto stored = records_.find(record.id);
        if (stored == records_.end()) {
            // A record new to this replica is stored as received and not queued, since the cloud
            // already has it.
            store(record);
            continue;
        }
        // Another type under a known id cannot be merged: the stored record stays.
        if (stored->second.type != record.type)
            continue;
        // The incoming record goes second, the side that takes exact ties. If each side holds a
        // newer field, the result differs from both, so it is stored and also queued.
        SyncRecord merged = SyncMerge::merge(stored->second, record);
        if (!(merged == record))
            pending_.insert(record.id);  // the cloud lacks the merged version
        if (!(merged == stored->second))
            store(std::move(merged));
    }
    settle();
}

std::vector<SyncRecord> SyncReplica::takeOutgoing()
{
    std::vector<SyncRecord> outgoing;
    outgoing.reserve(pending_.size());
    for (const auto& id : pending_)
        if (const auto stored = records_.find(id); stored != records_.end())
            outgoing.push_back(stored->second);
    pending_.clear();
    return outgoing;
}

std::vector<SyncRecord> SyncReplica::live(SyncRecordType type) const
{
    std::vector<SyncRecord> result;
    for (const auto& [id, record] : records_)
        if (record.type == type && !record.isDeleted())
            result.push_back(record);
    return result;
}

// With `heldOnly`, keys without a value are left alone and get no new stamp. Without it, every
// content key is written as cleared, including those the record does not hold.
void SyncReplica::clearContent(SyncRecord& record, Instant now, bool heldOnly) const
{
    for (const auto& key : SyncKey::content()) {
        if (heldOnly && !record.value(key))
            continue;
        record.set(key, std::nullopt, now, device_);
    }
}

// Merges a correction like an incoming record, but queues the result because it was made here. A
// correction that changes nothing is neither stored nor queued, so a losing one causes no traffic.
void SyncReplica::fold(const SyncRecord& correction)
{
    const auto stored = records_.find(correction.id);
    if (stored != records_.end() && stored->second.type != correction.type)
        return;
    SyncRecord merged = stored != records_.end() ? SyncMerge::merge(stored->second, correction) : correction;
    if (stored != records_.end() && merged == stored->second)
        return;
    store(std::move(merged));
    pending_.insert(correction.id);
}

void SyncReplica::settle()
{
    // Each fold updates the indexes, so the next call to corrections sees any group that the last
    // pass created or emptied.
    SyncSettle::run([this] { return corrections(); }, [this](const SyncRecord& correction) { fold(correction); });
}

// The resolvers see only the records of crowded groups (and the clips on crowded pinboards), in id
// order; they ignore every other record, so the corrections are those of a walk over all records.
std::vector<SyncRecord> SyncReplica::corrections() const
{
    if (crowdedNames_.empty() && crowdedHashes_.empty())
        return {};
    // The set drops ids reached by both routes, such as a clip on a crowded pinboard that also
    // shares a hash, and gives the id order.
    std::set<std::string> ids;
    for (const auto& name : crowdedNames_) {
        // `at` cannot fail: link marks a key as crowded only while its group exists, and unlink
        // clears the mark before it erases the group.
        for (const auto& pinboard : pinboardsByName_.at(name)) {
            ids.insert(pinboard);
            if (const auto clips = clipsByPinboard_.find(pinboard); clips != clipsByPinboard_.end())
                ids.insert(clips->second.begin(), clips->second.end());
        }
    }
    for (const auto& hash : crowdedHashes_)
        ids.insert(clipsByHash_.at(hash).begin(), clipsByHash_.at(hash).end());
    std::vector<SyncRecord> involved;
    involved.reserve(ids.size());
    for (const auto& id : ids)
        involved.push_back(records_.at(id));
    // Both resolvers read the same copies, so duplicates are judged before any clip is re-pointed;
    // later passes handle what follows from that.
    auto found = SyncPinboards::resolve(involved);
    auto duplicates = SyncDuplicates::resolve(involved);
    found.insert(found.end(), std::make_move_iterator(duplicates.begin()), std::make_move_iterator(duplicates.end()));
    return found;
}

// A deleted record yields no keys, which is how storing a tombstone takes it out of every group.
SyncReplica::IndexKeys SyncReplica::keysOf(const SyncRecord& record)
{
    IndexKeys keys;
    if (record.isDeleted())
        return keys;
    if (record.type == SyncRecordType::pinboard) {
        if (const std::string* name = record.stringValue(SyncKey::name))
            keys.pinboardName = SyncPinboards::groupKey(*name);
    } else if (record.type == SyncRecordType::clip) {
        if (const std::string* pinboard = record.stringValue(SyncKey::pinboardID))
            keys.pinboardID = *pinboard;
        if (const std::string* hash = record.stringValue(SyncKey::contentHash))
            keys.contentHash = *hash;
    }
    return keys;
}

void SyncReplica::link(IdSets& sets, std::set<std::string>* crowded, const std::string& key, const std::string& id)
{
    auto& members = sets[key];
    members.insert(id);
    // The second id under a key makes it crowded; when unlink brings the group back to one, the
    // mark goes.
    if (crowded && members.size() >= 2)
        crowded->insert(key);
}

void SyncReplica::unlink(IdSets& sets, std::set<std::string>* crowded, const std::string& key, const std::string& id)
{
    const auto found = sets.find(key);
    if (found == sets.end())
        return;
    found->second.erase(id);
    if (crowded && found->second.size() < 2)
        crowded->erase(key);
    // Erased last, because `found` is invalid afterwards.
    if (found->second.empty())
        sets.erase(found);
}

// The old keys are unlinked before the new ones are linked, so a renamed pinboard leaves its
// former group. If the key is unchanged, the id is taken out and put back, and the crowded mark is
// worked out again.
void SyncReplica::store(SyncRecord record)
{
    // Copied because `record` is moved away at the end while the id is still in use.
    const std::string id = record.id;
    IndexKeys keys = keysOf(record);
    if (const auto old = indexed_.find(id); old != indexed_.end()) {
        const IndexKeys& previous = old->second;
        if (previous.pinboardName)
            unlink(pinboardsByName_, &crowdedNames_, *previous.pinboardName, id);
        // No crowded set here: many clips on one pinboard is normal and needs no resolving.
        if (previous.pinboardID)
            unlink(clipsByPinboard_, nullptr, *previous.pinboardID, id);
        if (previous.contentHash)
            unlink(clipsByHash_, &crowdedHashes_, *previous.contentHash, id);
    }
    if (keys.pinboardName)
        link(pinboardsByName_, &crowdedNames_, *keys.pinboardName, id);
    if (keys.pinboardID)
        link(clipsByPinboard_, nullptr, *keys.pinboardID, id);
    if (keys.contentHash)
        link(clipsByHash_, &crowdedHashes_, *keys.contentHash, id);
    indexed_.insert_or_assign(id, std::move(keys));
    records_.insert_or_assign(id, std::move(record));
}

nlohmann::json SyncReplica::toJson() const
{
    nlohmann::json records = nlohmann::json::object();
    for (const auto& [id, record] : records_)
        records[id] = SyncRecordJson::encode(record);
    return nlohmann::json{{"device", device_}, {"records", std::move(records)}, {"pending", pending_}};
}

// Decoding errors thrown by the helpers are caught here and returned as the result, so a failed
// load never yields a partly filled replica.
SyncResult<SyncReplica, SyncDecodingError> SyncReplica::fromJson(const nlohmann::json& json)
{
    try {
        const SyncJsonReader reader(json, "a replica");
        SyncReplica replica(reader.string("device"));
        for (const auto& [id, encoded] : reader.object("records").items()) {
            SyncRecord record = SyncRecordJson::decodeOrThrow(encoded);
            if (record.id != id)
                SyncJsonReader::fail(SyncDecodingError::Kind::dataCorrupted,
                                     "The record under \"" + id + "\" has the id \"" + record.id + "\".");
            // Going through store rebuilds the indexes, which the document does not contain.
            // Nothing settles until the next change or receive.
            replica.store(std::move(record));
        }
        const auto& pending = reader.required("pending");
        if (!pending.is_array())
            SyncJsonReader::mismatch("an array", "pending");
        for (const auto& id : pending)
            replica.pending_.insert(SyncJsonReader::stringOf(id, "pending"));
        return replica;
    } catch (const SyncDecodingError& error) {
        return error;
    }
}

bool operator==(const SyncReplica& a, const SyncReplica& b)
{
    // The indexes are left out because they follow entirely from the records.
    return a.device_ == b.device_ && a.records_ == b.records_ && a.pending_ == b.pending_;
}

}
