#pragma once
#include "app/store/ClipDetails.h"
#include "core/base/Instant.h"
#include "core/base/Uuid.h"
#include "core/store/ClipCategory.h"
#include "core/store/ClipContent.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace morvel {

// One clip with everything known about it. A plain value; only `id` is fixed after creation.
// A history of 100,000 clips is held in memory, so a clip is small: its content, time and flags,
// and its details, shared with other clips that have the same (see ClipDetails).
struct ClipItem {
    Uuid id;
    ClipContent content;
    Instant timestamp = 0;
    ClipCategory category = ClipCategory::text;
    bool isPinned = false;
    bool isSensitive = false;

private:
    // The history's numbering (ClipPlaces), in what would be padding.
    friend class ClipPlaces;
    std::uint32_t serial_ = 0;

public:
    const ClipDetails& details() const { return details_ ? *details_ : none(); }
    // The details as they stand, kept from changing: while another holds them, an edit of this
    // clip's details goes to a copy of its own. None when the clip has none.
    std::shared_ptr<const ClipDetails> sharedDetails() const { return details_; }
    // The details to change: from here on this clip's own copy.
    ClipDetails& editDetails();
    void setDetails(ClipDetails details);

    // RTF or HTML; present but empty counts.
    bool hasRichText() const { return details().rtfData.has_value() || details().htmlData.has_value(); }

    // Every field but the numbering; strings by canonical equivalence.
    friend bool operator==(const ClipItem& a, const ClipItem& b);

private:
    friend class ClipDetailsPool;
    static const ClipDetails& none();

    // Never changed in place while shared.
    std::shared_ptr<ClipDetails> details_;
};

// The history, newest first; new clips go in at the front without moving the others.
using ClipList = std::deque<ClipItem>;

}
