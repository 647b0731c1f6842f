#pragma once
#include "app/store/ClipItem.h"

#include <string>

namespace morvel {

// A clip in short reminder words, the same on the card, in notifications and in the sheet.
struct ReminderText {
    static constexpr int notificationLimit = 140;
    static constexpr int titleLimit = 60;
    static constexpr int rowLimit = 70;

    // The note; else the excerpt; a link without a note: "Link", " from " and its program.
    static std::string title(const ClipItem& item);
    // "Clip hidden" for a sensitive clip; a link's title and address; the opening of a text (line
    // feeds as spaces, "…" when cut); "Image", "SVG" or "Video" with its program; a file's name.
    static std::string excerpt(const ClipItem& item, int limit);
};

}
