#include "app/store/ClipItem.h"

#include "core/store/CanonicalEquality.h"

#include <atomic>

namespace morvel {

// The history's deque stores clips in blocks of 512 bytes: five of 96 bytes to a block, four up to
// 128, one alone past 256. A history of 100,000 clips grows by this much per byte added here.
static_assert(sizeof(ClipItem) <= 96);

const ClipDetails& ClipItem::none()
{
    static const ClipDetails absent;
    return absent;
}

ClipDetails& ClipItem::editDetails()
{
    // Shared details (another clip's, a pool's, or held by a reader on another thread) are copied
    // first, so the others keep theirs. Held by this clip alone, they are changed in place: the
    // fence orders the change after whatever a reader that let go of them last did with them.
    if (!details_ || details_.use_count() > 1)
        details_ = std::make_shared<ClipDetails>(details());
    else
        std::atomic_thread_fence(std::memory_order_acquire);
    return *details_;
}

void ClipItem::setDetails(ClipDetails details) { details_ = std::make_shared<ClipDetails>(std::move(details)); }

bool operator==(const ClipItem& a, const ClipItem& b)
{
    return a.id == b.id && a.content == b.content && a.category == b.category && a.timestamp == b.timestamp
           && a.isPinned == b.isPinned && a.isSensitive == b.isSensitive
           && (a.details_ == b.details_ || ClipDetails::canonicallyEqual(a.details(), b.details()));
}

}
