#pragma once
#include "platform/cloud/CloudDatabase.h"

#include <string>
#include <variant>
#include <vector>

namespace morvel {

// What the sync engine reports to its delegate, one event at a time, on the engine's thread.
struct SyncEngineEvent {
    // The engine's state changed; store the serialisation as it is and hand it back at the next start.
    struct StateUpdate {
        std::string serialization;
    };
    struct AccountChange {
        enum class Kind { signIn, signOut, switchAccounts };
        Kind kind = Kind::signIn;
    };
    // The server turned the account away (a wrong password, an unknown user, a certificate), as it
    // said; the engine waits for accountChanged() or the next explicit fetch.
    struct AccountRefused {
        std::string reason;
    };
    struct FetchedDatabaseChanges {
        std::vector<std::string> deletedZones;
    };
    // One page of the change feed; `complete` on the last page of a fetch (which may hold nothing).
    struct FetchedRecordZoneChanges {
        std::vector<CloudRecord> modified;
        bool complete = false;
    };
    struct SentRecordZoneChanges {
        std::vector<CloudRecord> saved;
        std::vector<CloudSaveFailure> failed;
    };

    std::variant<StateUpdate, AccountChange, AccountRefused, FetchedDatabaseChanges, FetchedRecordZoneChanges,
                 SentRecordZoneChanges>
        event;
};

class SyncEngineDelegate {
public:
    virtual ~SyncEngineDelegate() = default;
    virtual void handleEvent(const SyncEngineEvent& event) = 0;
    // The record to save for a pending name, built now; nothing skips the name.
    virtual std::optional<CloudRecord> recordToSave(const std::string& name) = 0;
    // Runs once the account is available and the zone saved, before anything is sent or fetched.
    enum class Readiness { ready, retryLater, hold };  // hold: until accountChanged()
    virtual Readiness prepare(CloudDatabase& database) = 0;
};

}
