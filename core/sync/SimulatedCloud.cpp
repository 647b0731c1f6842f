/*
 * Holds one record per id and merges each later push into it, except that a record of another type
 * under the same id leaves the stored one as it was.
 */
#include "core/sync/SimulatedCloud.h"

#include "core/sync/SyncMerge.h"

namespace morvel {

void SimulatedCloud::push(const std::vector<SyncRecord>& incoming)
{
    for (const auto& record : incoming) {
        const auto stored = records_.find(record.id);
        if (stored == records_.end())
            records_.emplace(record.id, record);
        else if (stored->second.type == record.type)
            stored->second = SyncMerge::merge(stored->second, record);
    }
}

std::vector<SyncRecord> SimulatedCloud::all() const
{
    // The copies come out in ascending order of id, as the map holds them.
    std::vector<SyncRecord> result;
    result.reserve(records_.size());
    for (const auto& [id, record] : records_)
        result.push_back(record);
    return result;
}

}
