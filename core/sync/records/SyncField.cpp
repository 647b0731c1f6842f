/*
 * Compares fields by stamp, value and device, the device through SyncText::equal.
 */
#include "core/sync/records/SyncField.h"

#include "core/sync/records/SyncText.h"

namespace morvel {

bool operator==(const SyncField& a, const SyncField& b)
{
    return a.modifiedAt == b.modifiedAt && a.value == b.value && SyncText::equal(a.device, b.device);
}

}
