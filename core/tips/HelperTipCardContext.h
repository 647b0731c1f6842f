#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "core/tips/HelperTip.h"

namespace morvel {

// The card a helper tip would attach to, as the popup sees it.
struct HelperTipCardContext {
    std::string clipID;  // same text form as the keys of HelperTipProgress::pasteCounts
    bool clipIsPinned = false;
    std::int64_t clipCount = 0;
    std::int64_t pictureCount = 0;
    bool jotIsOn = false;
    // Tips whose feature is not there yet (its window is not built): never due.
    std::set<HelperTip> unavailable;

    bool operator==(const HelperTipCardContext&) const = default;
};

}
