#pragma once
#include "core/sync/records/SyncRecord.h"

namespace morvel {

// Combines two versions of one record field by field. Exact ties go to `b`.
struct SyncMerge {
    static SyncRecord merge(const SyncRecord& a, const SyncRecord& b);
    // A clip withdrawn from sync (it left a device's scope) comes back when one of its fields was
    // written after the withdrawal; other deletions are for good.
    static void reviveWithdrawn(SyncRecord& record);
    // The latest edit a record carries that a merge never takes back (of its fields but those that
    // keep the larger value): a merge of two versions carries at least the later of theirs, so a
    // copy of a record never carries less than the copies it came from.
    static double latestEdit(const SyncRecord& record);
};

}
