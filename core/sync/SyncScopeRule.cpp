/*
 * Lets every record that is not a clip through, and tests a clip's sensitivity before its scope.
 */
#include "core/sync/SyncScopeRule.h"

#include "core/sync/sealing/SyncKey.h"

namespace morvel {

bool SyncScopeRule::syncs(const SyncRecord& record, SyncScope scope, bool syncSensitive)
{
    if (record.type != SyncRecordType::clip)
        return true;
    const SyncValue* sensitive = record.value(SyncKey::isSensitive);
    // Being on a pinboard does not override this.
    if (!syncSensitive && sensitive && sensitive->boolValue() == true)
        return false;
    return scope == SyncScope::everything || record.stringValue(SyncKey::pinboardID) != nullptr;
}

}
