#pragma once
#include "app/cards/faces/CardLabels.h"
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
    // What the list's preview column draws of a clip: "text" (a symbol, a colour or a link's site
    // icon), "picture", "drawing" (an SVG), "icon" (an SVG icon), "video" or "document".
    static QString thumbnailKind(const ClipItem& item);
    // The symbol of the faint tile in the list's preview column: a text's by its category (a
    // colour clip's own colour, where it reads as one, comes before it), a picture's until it is
    // loaded, a drawing's while it has none. Empty for an icon, video or document, whose views
    // draw their own.
    static QString thumbnailSymbol(const ClipItem& item);
    // The list's size cell: a text's word count, a picture's pixel size, a video's length, a
    // drawing's or document's byte size; empty when the measure answers nothing.
    static QString sizeText(const ClipItem& item, const CardLabels::Measures& measures);
};

}
