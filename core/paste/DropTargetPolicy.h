#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/base/Geometry.h"

namespace morvel {

// Which application owns the window under a drop point. Coordinates are y-down (measured from
// the top of the primary screen), as window lists report them.
struct DropTargetPolicy {
    struct Window {
        std::int32_t pid = 0;
        // 0 for ordinary application windows.
        std::int64_t layer = 0;
        Rect frame;
        bool operator==(const Window&) const = default;
    };

    // `windows` frontmost first; windows of `ownPID` and of other layers never count.
    static std::optional<std::int32_t> app(Point at, const std::vector<Window>& windows, std::int32_t ownPID);
};

}
