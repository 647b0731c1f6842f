#pragma once
#include "core/sync/records/SyncRecord.h"

namespace morvel {

// Combines two versions of one record field by field. Exact ties go to `b`.
struct SyncMerge {
    static SyncRecord merge(const SyncRecord& a, const SyncRecord& b);
};

}
