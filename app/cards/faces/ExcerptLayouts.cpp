/*
 * Keeps finished layouts in a list ordered by use, with an index from each key to its list entry.
 * Both must change together. Moving an entry to the front by splicing leaves its iterator valid,
 * so the index needs no update.
 */
#include "app/cards/faces/ExcerptLayouts.h"

#include <QHashFunctions>

namespace morvel {

std::size_t ExcerptLayouts::Hash::operator()(const Key& key) const
{
    std::size_t seed = qHashMulti(0, key.width, key.maximumHeight, key.maximumLineCount, key.reservedCorner.width(),
                                  key.reservedCorner.height(), key.markerColor.rgba(), key.font);
    for (const StyledRun& run : key.runs.runs())
        seed = qHashMulti(seed, run.text, static_cast<int>(run.weight), run.marked);
    return seed;
}

const ExcerptLayouts::Lines* ExcerptLayouts::find(const Key& key)
{
    const auto found = index_.find(key);
    if (found == index_.end())
        return nullptr;
    used_.splice(used_.begin(), used_, found->second);
    return &found->second->second;
}

void ExcerptLayouts::put(const Key& key, Lines lines)
{
    if (const auto found = index_.find(key); found != index_.end()) {
        found->second->second = std::move(lines);
        used_.splice(used_.begin(), used_, found->second);
        return;
    }
    used_.emplace_front(key, std::move(lines));
    index_.emplace(key, used_.begin());
    if (used_.size() > capacity) {
        // The index goes first, because the key it is erased by lives in the list entry. The 129th
        // layout pushes out the one unused longest.
        index_.erase(used_.back().first);
        used_.pop_back();
    }
}

}
