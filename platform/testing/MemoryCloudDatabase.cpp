/*
 * Acts as a cloud record store in memory, so that several clients can sync with one another in one
 * process. The clients share a server object whose mutex guards both its data and their wake
 * flags; the private helpers expect that lock to be held already. A successful save gives the
 * record a fresh tag, by which conflicting writes are detected, and the sequence number of its
 * batch, by which fetchChanges() pages through what is new. Batches and zone deletions wake the
 * other clients blocked in waitForChanges().
 */
#include "platform/testing/MemoryCloudDatabase.h"

#include <chrono>
#include <fstream>
#include <iterator>

namespace morvel {

namespace {

// Nothing means the file could not be opened; an empty file gives an empty vector.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

CloudRecord recordOf(const std::string& name, const MemoryCloudServer::StoredRecord& stored)
{
    CloudRecord record;
    record.name = name;
    record.type = stored.type;
    record.payload = stored.payload;
    record.tag = stored.tag;
    // Only the presence of a file is told here; fetchChanges() writes the bytes to disk itself.
    record.hasFile = stored.file.has_value();
    return record;
}

}

// A second call for the same name replaces the first, its remaining count included.
void MemoryCloudServer::failSaves(const std::string& name, int code, std::string description, int times)
{
    std::lock_guard lock(mutex_);
    failures_[name] = Failure{code, std::move(description), times};
}

void MemoryCloudServer::setQuotaFull(bool full)
{
    std::lock_guard lock(mutex_);
    quotaFull_ = full;
}

void MemoryCloudServer::setDown(bool down)
{
    std::lock_guard lock(mutex_);
    down_ = down;
}

void MemoryCloudServer::refuseLogins(std::string reason)
{
    std::lock_guard lock(mutex_);
    refusal_ = std::move(reason);
}

void MemoryCloudServer::deleteZone(const std::string& owner, const std::string& zone)
{
    std::lock_guard lock(mutex_);
    zones_.erase({owner, zone});
    // No client is the writer here, so all of them are woken.
    notifyOthers(nullptr);
}

// Returns a copy made under the lock, so it stays valid while clients go on writing. An unknown
// zone gives an empty map.
std::map<std::string, MemoryCloudServer::StoredRecord> MemoryCloudServer::records(const std::string& owner,
                                                                                  const std::string& zone) const
{
    std::lock_guard lock(mutex_);
    const auto found = zones_.find({owner, zone});
    return found == zones_.end() ? std::map<std::string, StoredRecord>{} : found->second.records;
}

// The caller holds the mutex. Clients of every owner are flagged, so waking up does not prove that
// a client's own zones changed.
void MemoryCloudServer::notifyOthers(const MemoryCloudDatabase* writer)
{
    for (auto* client : clients_)
        if (client != writer)
            client->notified_ = true;
    changed_.notify_all();
}

MemoryCloudDatabase::MemoryCloudDatabase(std::shared_ptr<MemoryCloudServer> server, std::string owner)
    : server_(std::move(server))
    , owner_(std::move(owner))
{
    std::lock_guard lock(server_->mutex_);
    server_->clients_.insert(this);
}

// Leaves the client set under the lock, so that notifyOthers() cannot reach a destroyed client.
MemoryCloudDatabase::~MemoryCloudDatabase()
{
    std::lock_guard lock(server_->mutex_);
    server_->clients_.erase(this);
}

// The caller holds the server's mutex. The order matters: an outage hides a missing account, which
// in turn hides a refused login. Only the outage is marked as transient.
std::optional<CloudError> MemoryCloudDatabase::unavailable() const
{
    if (server_->down_)
        return CloudError{"the server is not answering", true};
    if (owner_.empty())
        return CloudError{"no account is set up", false};
    if (!server_->refusal_.empty())
        return CloudError{server_->refusal_, false};
    return std::nullopt;
}

std::string MemoryCloudDatabase::accountIdentity()
{
    std::lock_guard lock(server_->mutex_);
    return owner_.empty() ? std::string() : "memory:" + owner_;
}

// Reports an outage and a missing account as statuses, where other calls return them as errors;
// only a refused login is an error here too.
CloudResult<CloudAccountStatus> MemoryCloudDatabase::accountStatus()
{
    std::lock_guard lock(server_->mutex_);
    if (server_->down_)
        return CloudAccountStatus::temporarilyUnavailable;
    if (owner_.empty())
        return CloudAccountStatus::noAccount;
    if (!server_->refusal_.empty())
        return CloudError{server_->refusal_, false};
    return CloudAccountStatus::available;
}

CloudResult<Instant> MemoryCloudDatabase::serverTime()
{
    std::lock_guard lock(server_->mutex_);
    if (auto error = unavailable())
        return *error;
    return instantFromUnixSeconds(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
}

CloudResult<std::monostate> MemoryCloudDatabase::saveZone(const std::string& zone)
{
    std::lock_guard lock(server_->mutex_);
    if (auto error = unavailable())
        return *error;
    // Creates the zone if it is missing; an existing one keeps its records and its incarnation.
    auto& stored = server_->zones_[{owner_, zone}];
    // A zone deleted and made again gets a new incarnation, which is how fetchChanges() recognises
    // tokens from the earlier one.
    if (stored.incarnation.empty())
        stored.incarnation = "incarnation-" + std::to_string(server_->nextIncarnation_++);
    return std::monostate{};
}

CloudResult<std::monostate> MemoryCloudDatabase::deleteZone(const std::string& zone)
{
    std::lock_guard lock(server_->mutex_);
    if (auto error = unavailable())
        return *error;
    server_->zones_.erase({owner_, zone});
    server_->notifyOthers(this);
    return std::monostate{};
}

CloudResult<CloudSaveResults> MemoryCloudDatabase::modifyRecords(const std::string& zone,
                                                                 const std::vector<CloudRecord>& saves,
                                                                 const std::vector<std::string>& deletions)
{
    std::unique_lock lock(server_->mutex_);
    if (auto error = unavailable())
        return *error;
    CloudSaveResults results;
    const auto zoneFound = server_->zones_.find({owner_, zone});
    if (zoneFound == server_->zones_.end()) {
        for (const auto& save : saves)
            results.failed.push_back({save, CloudErrorCode::zoneNotFound, "zone not found", std::nullopt});
        return results;
    }
    auto& stored = zoneFound->second;
    // One number serves the whole batch, so records saved together share it and only their names
    // tell them apart in a change token.
    const std::int64_t sequence = ++stored.sequence;
    for (const auto& save : saves) {
        if (const auto failure = server_->failures_.find(save.name); failure != server_->failures_.end()) {
            results.failed.push_back({save, failure->second.code, failure->second.description, std::nullopt});
            // With a count of 2, the first save leaves 1 and the entry stays; the second leaves 0
            // and removes it, so a third save gets past this check.
            if (--failure->second.times <= 0)
                server_->failures_.erase(failure);
            continue;
        }
        if (server_->quotaFull_) {
            results.failed.push_back({save, CloudErrorCode::quotaExceeded, "quota exceeded", std::nullopt});
            continue;
        }
        const auto existing = stored.records.find(save.name);
        // A nonzero tag says the client has seen the record before, so a missing one is an error
        // and not a new record.
        if (existing == stored.records.end() && save.tag != 0) {
            results.failed.push_back({save, CloudErrorCode::itemNotFound, "record not found", std::nullopt});
            continue;
        }
        // With a stored tag of 7, a save carrying 5 is refused and gets the stored record back.
        // Tags start at 1, so a save with tag 0 can only create a record, never overwrite one.
        if (existing != stored.records.end() && existing->second.tag != save.tag) {
            results.failed.push_back({save, CloudErrorCode::serverRecordChanged, "record changed on the server",
                                      recordOf(save.name, existing->second)});
            continue;
        }
        // Starts from the stored record, so its file survives a save that neither sets nor clears
        // it.
        MemoryCloudServer::StoredRecord next =
            existing == stored.records.end() ? MemoryCloudServer::StoredRecord{} : existing->second;
        next.type = save.type;
        next.payload = save.payload;
        next.tag = server_->nextTag_++;
        next.sequence = sequence;
        if (save.fileChange == CloudRecord::FileChange::clear)
            next.file.reset();
        if (save.fileChange == CloudRecord::FileChange::set) {
            auto bytes = readFile(save.filePath);
            // Nothing has been stored yet, so an unreadable file leaves the old record as it was.
            if (!bytes) {
                results.failed.push_back({save, CloudErrorCode::other, "the file could not be read", std::nullopt});
                continue;
            }
            next.file = std::move(*bytes);
        }
        stored.records[save.name] = next;
        CloudRecord saved = save;
        // The client needs the new tag for its next save of this record; the old one would now
        // count as a conflict.
        saved.tag = next.tag;
        saved.hasFile = next.file.has_value();
        results.saved.push_back(std::move(saved));
    }
    // Deletions compare no tags, ignore unknown names, and go ahead even when saves in the same
    // batch failed.
    for (const auto& name : deletions)
        stored.records.erase(name);
    server_->notifyOthers(this);
    return results;
}

// A missing zone and a missing record both give an empty success, not an error.
CloudResult<std::optional<CloudRecord>> MemoryCloudDatabase::fetchRecord(const std::string& zone,
                                                                         const std::string& name)
{
    std::lock_guard lock(server_->mutex_);
    if (auto error = unavailable())
        return *error;
    const auto zoneFound = server_->zones_.find({owner_, zone});
    if (zoneFound == server_->zones_.end())
        return std::optional<CloudRecord>();
    const auto found = zoneFound->second.records.find(name);
    if (found == zoneFound->second.records.end())
        return std::optional<CloudRecord>();
    return std::optional<CloudRecord>(recordOf(name, found->second));
}

CloudResult<std::vector<std::string>> MemoryCloudDatabase::recordNames(const std::string& zone)
{
    std::lock_guard lock(server_->mutex_);
    if (auto error = unavailable())
        return *error;
    std::vector<std::string> names;
    if (const auto zoneFound = server_->zones_.find({owner_, zone}); zoneFound != server_->zones_.end())
        for (const auto& [name, stored] : zoneFound->second.records)
            names.push_back(name);
    return names;
}

CloudResult<CloudChanges> MemoryCloudDatabase::fetchChanges(const std::string& zone,
                                                            const std::optional<CloudChangeToken>& since,
                                                            std::size_t limit, const std::string& fileFolder)
{
    std::lock_guard lock(server_->mutex_);
    if (auto error = unavailable())
        return *error;
    CloudChanges changes;
    const auto zoneFound = server_->zones_.find({owner_, zone});
    if (zoneFound == server_->zones_.end()) {
        // A client without a token has never read the zone, so its absence is not reported as a
        // deletion.
        changes.zoneDeleted = since.has_value();
        return changes;
    }
    const auto& stored = zoneFound->second;
    if (since && since->incarnation != stored.incarnation) {
        changes.zoneDeleted = true;
        return changes;
    }
    // In (sequence, name) order after the token.
    std::map<std::pair<std::int64_t, std::string>, const MemoryCloudServer::StoredRecord*> ordered;
    // After a token of sequence 5 and name "b", this takes "c" of batch 5 and everything from
    // batch 6 on, but not "a" or "b" of batch 5. An empty name means batch 5 was read to its end.
    for (const auto& [name, record] : stored.records)
        if (!since || record.sequence > since->sequence
            || (record.sequence == since->sequence && !since->afterName.empty() && name > since->afterName))
            ordered.emplace(std::pair(record.sequence, name), &record);
    CloudChangeToken token = since.value_or(CloudChangeToken{stored.incarnation, 0, {}});
    for (const auto& [position, record] : ordered) {
        // Checked before a record is added, so exactly `limit` remaining records do not announce
        // another page.
        if (changes.modified.size() == limit) {
            changes.moreComing = true;
            break;
        }
        CloudRecord fetched = recordOf(position.second, *record);
        if (record->file) {
            // The folder must exist already, since opening the stream creates only the file.
            fetched.filePath = fileFolder + "/" + position.second;
            std::ofstream(fetched.filePath, std::ios::binary)
                .write(reinterpret_cast<const char*>(record->file->data()),
                       static_cast<std::streamsize>(record->file->size()));
        }
        changes.modified.push_back(std::move(fetched));
        token.sequence = position.first;
        token.afterName = position.second;
    }
    // On the last page the token moves up to the zone's own sequence, even if no record carries
    // that number: with the newest record at 3 and the zone at 5, it becomes 5 with no name. On a
    // cut page it stays at the last record handed out.
    if (!changes.moreComing) {
        token.sequence = std::max(token.sequence, stored.sequence);
        token.afterName.clear();
    }
    changes.token = token;
    return changes;
}

// A change that came before the call is still flagged, so the wait returns at once. Several
// changes merge into one true result; a timeout or a mere interrupt gives false.
bool MemoryCloudDatabase::waitForChanges(double timeoutSeconds)
{
    std::unique_lock lock(server_->mutex_);
    server_->changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                               [this] { return notified_ || interrupted_; });
    const bool changed = notified_;
    notified_ = false;
    interrupted_ = false;
    return changed;
}

void MemoryCloudDatabase::interrupt()
{
    std::lock_guard lock(server_->mutex_);
    // The flag stays set until a wait consumes it, so an interrupt sent just before the wait is
    // not lost.
    interrupted_ = true;
    server_->changed_.notify_all();
}

}
