#pragma once
#include "core/base/Geometry.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace morvel {

// Pictures placed in rows on one board: about √n to a row, each scaled (aspect kept) so its
// longer side lies between minSide and maxSide, centred vertically in its row, rows left-aligned.
// Frames have their origin at the board's top left, y growing downward, in points.
struct MoodBoardLayout {
    std::vector<Rect> frames;
    double width = 0;
    double height = 0;

    // The place a picture takes when its size cannot be read.
    static constexpr Size unreadableSize{260, 260};

    // One frame per natural size, in order; nothing for no pictures.
    static std::optional<MoodBoardLayout> compute(const std::vector<Size>& naturalSizes, double maxSide, double minSide,
                                                  double gap);
    // How many pictures each row holds: rows of ⌈√count⌉, the last one holding the rest.
    static std::vector<std::size_t> rowSizes(std::size_t count);
    static Size displayedSize(Size natural, double maxSide, double minSide);

    bool operator==(const MoodBoardLayout&) const = default;
};

}
