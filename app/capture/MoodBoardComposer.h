#pragma once
#include "app/store/ClipItem.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace morvel {

class ClipboardStore;

// A board of the picture clips (images and SVG) among `items`, in rows, from the store's payload
// files: as an SVG document embedding each image as PNG data and nesting each SVG's markup, or
// drawn into a bitmap. Other clips are passed over; nothing when no picture is left. A picture
// whose file cannot be read keeps its place on the board, empty. Reads files on the caller's thread.
struct MoodBoardComposer {
    // The popup's board, which composePNG draws.
    static constexpr double popupMaxSide = 600;
    static constexpr double popupMinSide = 140;
    static constexpr double popupGap = 40;
    // The bitmap's longer side in pixels, for boards from a third of it to all of it.
    static constexpr double bitmapSide = 2048;

    // Nothing also when no picture has an element (every file unreadable).
    static std::optional<QString> composeSVG(ClipboardStore& store, const std::vector<ClipItem>& items, double maxSide,
                                             double minSide, double gap);
    // Transparent where no picture is drawn, at 1 to 3 pixels per point (2048 pixels on the longer
    // side where that lies in between).
    static std::optional<QImage> composeImage(ClipboardStore& store, const std::vector<ClipItem>& items, double maxSide,
                                              double minSide, double gap);
    static std::optional<QByteArray> composePNG(ClipboardStore& store, const std::vector<ClipItem>& items);
};

}
