/*
 * Carries a deletion's time, origin and reason.
 */
#pragma once
#include "core/sync/records/SyncDeletionReason.h"

#include <string>

namespace morvel {

// The tombstone of a record.
struct SyncDeletion {
    double at = 0;
    // SyncPinboards::resolve writes "merge" here instead of a device name.
    std::string device;
    SyncDeletionReason reason = SyncDeletionReason::user;

    friend bool operator==(const SyncDeletion& a, const SyncDeletion& b);
};

}
