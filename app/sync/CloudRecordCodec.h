#pragma once
#include "core/sync/records/SyncRecord.h"
#include "core/sync/records/SyncValue.h"
#include "platform/CloudDatabase.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace morvel {

// Turns sync records into cloud records and back, and moves clip files across. The whole record
// travels as "payload", sealed under the sync key and bound to its zone, type and name; a clip's
// file travels sealed with the clip's own key. Stateless; the transport calls it under its lock.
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

    static std::string recordType(SyncRecordType type);

    // Nothing when the record cannot be sent (too large: logged; not encodable or sealable).
    static std::optional<CloudRecord> make(const SyncRecord& record, const std::optional<CloudRecord>& base,
                                           const Sealing& sealing, bool includeFile, const FileSource& fileSource,
                                           const std::string& outgoingFolder, const Log& log);
    // Nothing when the payload is missing, does not open under the key or is not a record.
    static std::optional<SyncRecord> decode(const CloudRecord& record, const Sealing& sealing);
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
