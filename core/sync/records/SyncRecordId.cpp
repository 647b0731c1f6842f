/*
 * Accepts an id only if parsing and printing it reproduces it exactly.
 */
#include "core/sync/records/SyncRecordId.h"

#include "core/base/Uuid.h"

namespace morvel {

bool SyncRecordId::isCanonical(std::string_view id)
{
    const auto uuid = Uuid::parse(id);
    return uuid && uuid->toString() == id;
}

}
