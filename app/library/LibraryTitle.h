#pragma once
#include "app/store/ClipItem.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace morvel {

// The library list's words for a clip: its one title and the short text naming its type.
struct LibraryTitle {
    // A picture's "<width>×<height>" from its file name, or nothing.
    using PixelDimensions = std::function<std::optional<std::string>(const std::string& filename)>;

    static QString title(const ClipItem& item, const PixelDimensions& pixelDimensions);
    static QString typeLabel(const ClipItem& item);
};

}
