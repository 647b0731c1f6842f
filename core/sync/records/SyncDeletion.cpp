/*
 * Compares tombstones, matching device names through SyncText::equal rather than by bytes.
 */
#include "core/sync/records/SyncDeletion.h"

#include "core/sync/records/SyncText.h"

namespace morvel {

bool operator==(const SyncDeletion& a, const SyncDeletion& b)
{
    return a.at == b.at && a.reason == b.reason && SyncText::equal(a.device, b.device);
}

}
