#pragma once
#include "core/sync/SyncClipSnapshot.h"
#include "core/sync/records/SyncDeletionReason.h"
#include "core/sync/SyncOperation.h"
#include "core/sync/SyncPinboardSnapshot.h"
#include "core/sync/SyncScope.h"

#include <map>
#include <string>
#include <vector>

namespace morvel {

// Turns two successive local snapshots into operations for the replica; decides which clips sync.
struct SyncDiff {
    static std::vector<SyncOperation> clips(const std::vector<SyncClipSnapshot>& oldClips,
                                            const std::vector<SyncClipSnapshot>& newClips,
                                            const std::map<std::string, SyncDeletionReason>& removedBecause,
                                            SyncScope scope, bool syncSensitive);
    // The old snapshots are judged under the settings in force when they were taken, so that a change
    // of scope or of the sensitive-clips setting sends what came into sync and withdraws what left it.
    static std::vector<SyncOperation> clips(const std::vector<SyncClipSnapshot>& oldClips,
                                            const std::vector<SyncClipSnapshot>& newClips,
                                            const std::map<std::string, SyncDeletionReason>& removedBecause,
                                            SyncScope scope, bool syncSensitive, SyncScope oldScope,
                                            bool oldSyncSensitive);
    static std::vector<SyncOperation> pinboards(const std::vector<SyncPinboardSnapshot>& oldPinboards,
                                                const std::vector<SyncPinboardSnapshot>& newPinboards);
    static bool isEligible(const SyncClipSnapshot& clip, SyncScope scope, bool syncSensitive);
    // The dates this computer's clock gave (a clip's capture and last use) go no later than
    // `latest`, the server's time now: a clock that runs ahead would win every "last used".
    static void boundDates(std::vector<SyncOperation>& operations, Instant latest);
};

}
