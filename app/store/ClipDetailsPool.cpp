/*
 * Swaps a clip's details pointer for an equal copy already pooled: the hash narrows the
 * candidates, a full comparison decides, and the first of its kind is kept for later clips.
 * Details that poolable() refuses pass through untouched.
 */
#include "app/store/ClipDetailsPool.h"

#include "app/store/ClipColumns.h"

#include <functional>
#include <string_view>

namespace morvel {

bool ClipDetailsPool::poolable(const ClipDetails& details)
{
    if (details.reminder)
        return false;
    std::size_t bytes = 0;
    for (const ClipColumn& column : kClipColumns)
        if (column.detail && details.*column.detail)
            bytes += (details.*column.detail)->size();
    return bytes <= pooledBytes;
}

std::size_t ClipDetailsPool::hashOf(const ClipDetails& details)
{
    std::size_t hash = 0;
    for (const ClipColumn& column : kClipColumns) {
        if (!column.detail)
            continue;
        const auto& value = details.*column.detail;
        const std::size_t field = value ? std::hash<std::string_view>{}(*value) : 0x9e3779b9;
        hash = hash * 31 + field;
    }
    return hash;
}

void ClipDetailsPool::share(ClipItem& item)
{
    if (!item.details_ || !poolable(*item.details_))
        return;
    const std::size_t hash = hashOf(*item.details_);
    const auto [first, last] = pooled_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (*it->second == *item.details_) {
            item.details_ = it->second;
            return;
        }
    }
    pooled_.emplace(hash, item.details_);
    sweepIfGrown();
}

void ClipDetailsPool::share(ClipItem& item, Taken& taken)
{
    if (!item.details_)
        return;
    // The address stays valid as a key: details that get replaced are held by the other pool, the
    // rest by `taken` itself.
    const auto [at, added] = taken.try_emplace(item.details_.get());
    if (!added) {
        item.details_ = at->second;
        return;
    }
    share(item);
    at->second = item.details_;
}

void ClipDetailsPool::clear()
{
    pooled_.clear();
    sweptSize_ = 0;
}

void ClipDetailsPool::sweepIfGrown()
{
    // After a sweep that leaves 100 copies the next comes at 200, so its cost spreads over the
    // additions.
    if (pooled_.size() < 64 || pooled_.size() < 2 * sweptSize_)
        return;
    // A count of one is the pool's own hold; the copy just added has its clip's as well.
    std::erase_if(pooled_, [](const auto& entry) { return entry.second.use_count() == 1; });
    sweptSize_ = pooled_.size();
}

}
