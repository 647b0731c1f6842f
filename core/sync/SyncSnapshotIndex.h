#pragma once
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvel {

// Snapshots by id; when an id repeats, its last entry wins.
struct SyncSnapshotIndex {
    template <class Snapshot>
    static std::unordered_map<std::string_view, const Snapshot*> byId(const std::vector<Snapshot>& list)
    {
        std::unordered_map<std::string_view, const Snapshot*> index;
        index.reserve(list.size());
        for (const auto& item : list)
            index.insert_or_assign(item.id, &item);
        return index;
    }
};

}
