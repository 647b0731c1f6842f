#pragma once
#include "core/base/Instant.h"
#include "core/sync/records/SyncDecodingError.h"
#include "core/sync/records/SyncDeletionReason.h"
#include "core/sync/SyncOperation.h"
#include "core/sync/records/SyncRecord.h"
#include "core/sync/records/SyncResult.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvel {

// One device's copy of every sync record, the ids still to send, and the device that stamps local edits.
// Records are kept in id order, so every walk over them is the same on every device.
class SyncReplica {
public:
    using SetField = std::function<void(std::string_view key, std::optional<SyncValue> value)>;
    using Edit = std::function<void(SyncRecord& record, const SetField& set)>;

    explicit SyncReplica(std::string device);

    const std::string& device() const { return device_; }
    const std::map<std::string, SyncRecord>& records() const { return records_; }
    const std::set<std::string>& pending() const { return pending_; }

    // Local edit: the fields named through `set` are stamped `now` by this device (or just after the
    // record's latest stamp, when that is later); then settles.
    void change(const std::string& id, SyncRecordType type, Instant now, const Edit& edit);
    // Tombstones an existing record (replacing an earlier deletion), stamped as a local edit; a clip's
    // content fields are cleared.
    void remove(const std::string& id, SyncDeletionReason reason, Instant now);
    void apply(const std::vector<SyncOperation>& operations, Instant now);
    // Merges records from the cloud, then settles once.
    void receive(const std::vector<SyncRecord>& incoming);
    // Pending records in id order; empties the pending set.
    std::vector<SyncRecord> takeOutgoing();
    // Records of the type without a deletion, in id order.
    std::vector<SyncRecord> live(SyncRecordType type) const;

    nlohmann::json toJson() const;
    static SyncResult<SyncReplica, SyncDecodingError> fromJson(const nlohmann::json& json);

    friend bool operator==(const SyncReplica& a, const SyncReplica& b);

private:
    // Where a live record stands in the resolvers' groups.
    struct IndexKeys {
        std::optional<std::string> pinboardName;  // live pinboard: group key of its name
        std::optional<std::string> pinboardID;    // live clip: the pinboard it is on
        std::optional<std::string> contentHash;   // live clip: its fingerprint
    };
    using IdSets = std::unordered_map<std::string, std::set<std::string>>;

    void store(SyncRecord record);
    void fold(const SyncRecord& correction);
    void settle();
    std::vector<SyncRecord> corrections() const;
    void clearContent(SyncRecord& record, Instant now, bool heldOnly) const;
    static IndexKeys keysOf(const SyncRecord& record);
    // `crowded` (optional) tracks the keys with two or more ids.
    static void link(IdSets& sets, std::set<std::string>* crowded, const std::string& key, const std::string& id);
    static void unlink(IdSets& sets, std::set<std::string>* crowded, const std::string& key, const std::string& id);

    std::string device_;
    std::map<std::string, SyncRecord> records_;
    std::set<std::string> pending_;

    // Indexes for settle, so that it looks only at groups that need resolving.
    std::unordered_map<std::string, IndexKeys> indexed_;
    IdSets pinboardsByName_;
    IdSets clipsByPinboard_;
    IdSets clipsByHash_;
    std::set<std::string> crowdedNames_;   // name keys held by two or more live pinboards
    std::set<std::string> crowdedHashes_;  // fingerprints held by two or more live clips
};

}
