/*
 * Collects the content hashes of clips whose tombstones are recent and carry the user reason.
 */
#include "core/sync/UniversalClipboardSync.h"

#include "core/sync/sealing/SyncKey.h"

namespace morvel {

std::set<std::string> UniversalClipboardSync::recentlyDeletedHashes(const std::vector<SyncRecord>& records, Instant now)
{
    std::set<std::string> hashes;
    for (const auto& record : records) {
        if (record.type != SyncRecordType::clip || !record.deletion
            || record.deletion->reason != SyncDeletionReason::user
            || now - record.deletion->at >= recentlyDeletedWindow)
            continue;
        if (const std::string* hash = record.stringValue(SyncKey::contentHash))
            hashes.insert(*hash);
    }
    return hashes;
}

}
