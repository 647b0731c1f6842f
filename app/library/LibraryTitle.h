#pragma once
#include "app/store/ClipItem.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace morvel {

// The library's one title for a clip.
struct LibraryTitle {
    // A picture's "<width>×<height>" from its file name, or nothing.
    using PixelDimensions = std::function<std::optional<std::string>(const std::string& filename)>;

    static QString title(const ClipItem& item, const PixelDimensions& pixelDimensions);
};

}
