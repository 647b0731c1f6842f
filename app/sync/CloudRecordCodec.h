#pragma once
#include "core/sync/records/SyncRecord.h"
#include "core/sync/records/SyncResult.h"
#include "core/sync/records/SyncValue.h"
#include "platform/CloudDatabase.h"

#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace morvel {

// Turns sync records into cloud records and back, and moves clip files across. The whole record
// travels as "payload", sealed under the sync key, padded to a size bucket and bound to its zone,
// type and name; the name is a keyed hash of the record's id. A clip's file travels sealed with the
// clip's own key, in the form that key names (SyncMedia). Stateless; the transport calls it under its lock.
struct CloudRecordCodec {
    static constexpr std::size_t maxPayloadBytes = 900000;

    // The message is built only when the diagnostics log is on.
    using Log = std::function<void(const std::function<QString()>& message)>;
    using FileSource = std::function<std::optional<std::string>(const std::string& recordID)>;

    // What sealing a payload needs: the zone the record lives in and the sync key.
    struct Sealing {
        std::string zone;
        SyncBytes key;
    };
    // Why an arrived record did not open: sealed under another key, or damaged, moved or not ours.
    enum class Unopened { wrongKey, damaged };

    static std::string recordType(SyncRecordType type);
    // The name the record of this id goes under on the server.
    static std::string cloudName(const std::string& id, const Sealing& sealing);

    // Nothing when the record cannot be sent (too large: logged; not encodable or sealable).
    static std::optional<CloudRecord> make(const SyncRecord& record, const std::optional<CloudRecord>& base,
                                           const Sealing& sealing, bool includeFile, const FileSource& fileSource,
                                           const std::string& outgoingFolder, const Log& log);
    // The record, when the payload opens under the key, holds a record of ours (a canonical id) and
    // the cloud record's name is the one that id goes under (or, written by an earlier version
    // without padding, the id itself).
    static SyncResult<SyncRecord, Unopened> decode(const CloudRecord& record, const Sealing& sealing);
    // Seals bytes as the payload of the record of that type and name, and opens such a payload.
    static std::optional<SyncBytes> seal(const std::string& type, const std::string& name,
                                         std::span<const std::uint8_t> plain, const Sealing& sealing);
    static SyncResult<SyncBytes, Unopened> open(const CloudRecord& record, const Sealing& sealing);
    // Puts the clip's plain file at the destination; true when it is there afterwards.
    static bool stageFile(const CloudRecord& record, const SyncRecord& decoded, const std::string& destination,
                          const Log& log);

    // The record whose payload tells whether a machine holds the same sync key as the others.
    static constexpr const char* keyCheckName = "key-check";
    static constexpr const char* keyCheckType = "keyCheck";
    static std::optional<CloudRecord> makeKeyCheck(const Sealing& sealing);
    enum class KeyCheck { matches, wrongKey, damaged };
    static KeyCheck checkKey(const CloudRecord& keyCheck, const Sealing& sealing);
};

}
