#pragma once
#include "core/base/Instant.h"
#include "core/sync/records/SyncRecord.h"

#include <set>
#include <string>
#include <vector>

namespace morvel {

// How copies from a nearby device meet synced clips.
struct UniversalClipboardSync {
    static constexpr double recentlyDeletedWindow = 900;

    static bool isEcho(bool arrivedByUniversalClipboard, bool alreadyInHistory)
    {
        return arrivedByUniversalClipboard && alreadyInHistory;
    }
    // Fingerprints of clips the user deleted less than the window ago (or in the future).
    static std::set<std::string> recentlyDeletedHashes(const std::vector<SyncRecord>& records, Instant now);
    static bool dropsCopy(const std::string& hash, bool arrivedByUniversalClipboard,
                          const std::set<std::string>& recentlyDeleted)
    {
        return arrivedByUniversalClipboard && recentlyDeleted.contains(hash);
    }
};

}
