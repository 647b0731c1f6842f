/*
 * Describes one change to the local store as a variant of five cases, where inserts, updates and
 * upserts carry a whole snapshot and removals just an id.
 */
#pragma once
#include "core/sync/SyncClipSnapshot.h"
#include "core/sync/SyncPinboardSnapshot.h"

#include <string>
#include <variant>

namespace morvel {

// What the store must do to match the replica's records.
struct SyncLocalChange {
    struct InsertClip {
        SyncClipSnapshot clip;
        bool operator==(const InsertClip&) const = default;
    };
    struct UpdateClip {
        SyncClipSnapshot clip;
        bool operator==(const UpdateClip&) const = default;
    };
    struct RemoveClip {
        std::string id;
        bool operator==(const RemoveClip&) const = default;
    };
    struct UpsertPinboard {
        SyncPinboardSnapshot pinboard;
        bool operator==(const UpsertPinboard&) const = default;
    };
    struct RemovePinboard {
        std::string id;
        bool operator==(const RemovePinboard&) const = default;
    };

    // Equality compares the case before the content, so an insert and an update of the same clip
    // are different changes.
    std::variant<InsertClip, UpdateClip, RemoveClip, UpsertPinboard, RemovePinboard> change;

    bool operator==(const SyncLocalChange&) const = default;
};

}
