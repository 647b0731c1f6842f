#pragma once
#include "core/sync/records/SyncRecord.h"
#include "core/sync/SyncScope.h"

namespace morvel {

// Whether a record falls within the user's choice of what syncs.
struct SyncScopeRule {
    static bool syncs(const SyncRecord& record, SyncScope scope, bool syncSensitive);
};

}
