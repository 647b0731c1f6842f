#pragma once
#include "core/base/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// The paste board's saved frame: its text form in the defaults ("x y width height") and where it
// goes on a screen.
struct PasteBoardFrame {
    static constexpr Size contentSize{760, 320};
    static constexpr Size minimumSize{500, 260};

    static std::string encoded(const Rect& frame);
    // Nothing for a text that is not four finite numbers with a positive size.
    static std::optional<Rect> decoded(std::string_view text);
    // The frame moved, keeping its size, so that its origin lies within the screen's frame and as
    // much of it as fits on the screen; a frame wider or taller than the screen starts at its
    // minimum.
    static Rect clampedInto(const Rect& frame, const Rect& screen);
};

}
