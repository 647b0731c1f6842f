#pragma once
#include "app/store/ClipItem.h"

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace morvel {

// Lets clips with equal details share one copy: most clips repeat another's program and tag.
// Only small details are pooled; a note or a link preview is a clip's own.
class ClipDetailsPool {
public:
    // Tuning: details larger than this are seldom repeated; pooling them would cost more than it saves.
    static constexpr std::size_t pooledBytes = 256;

    // Gives the clip the pool's copy of details equal to its own (its own copy joins the pool when
    // there is none yet).
    void share(ClipItem& item);
    // The same for clips pooled by another pool (a batch read on another thread): each copy they
    // share is looked up once, the answers kept in `taken`. The other pool outlives `taken`.
    using Taken = std::unordered_map<const ClipDetails*, std::shared_ptr<ClipDetails>>;
    void share(ClipItem& item, Taken& taken);
    // Forgets every pooled copy (the clips keep theirs).
    void clear();
    std::size_t size() const { return pooled_.size(); }

private:
    static bool poolable(const ClipDetails& details);
    static std::size_t hashOf(const ClipDetails& details);
    // Drops copies no clip holds any more, once the pool has grown to twice its size after the last
    // such sweep.
    void sweepIfGrown();

    std::unordered_multimap<std::size_t, std::shared_ptr<ClipDetails>> pooled_;
    std::size_t sweptSize_ = 0;
};

}
