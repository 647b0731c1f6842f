#pragma once
#include "core/sync/records/SyncDeletionReason.h"
#include "core/sync/records/SyncFieldMap.h"
#include "core/sync/records/SyncRecordType.h"

#include <string>
#include <variant>

namespace morvel {

// One local edit on its way into the replica.
struct SyncOperation {
    // Write these fields, creating the record when it is absent; an entry without a value clears.
    struct Set {
        std::string id;
        SyncRecordType type = SyncRecordType::clip;
        SyncFieldMap fields;
        bool operator==(const Set&) const = default;
    };
    // Tombstone the record; ignored when there is none.
    struct Delete {
        std::string id;
        SyncDeletionReason reason = SyncDeletionReason::user;
        bool operator==(const Delete&) const = default;
    };

    std::variant<Set, Delete> step;

    static SyncOperation set(std::string id, SyncRecordType type, SyncFieldMap fields)
    {
        return {Set{std::move(id), type, std::move(fields)}};
    }
    static SyncOperation remove(std::string id, SyncDeletionReason reason) { return {Delete{std::move(id), reason}}; }

    bool operator==(const SyncOperation&) const = default;
};

}
