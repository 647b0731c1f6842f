#pragma once
#include "app/store/ClipItem.h"
#include "core/base/Calendar.h"

#include <string>

namespace morvel {

// A clip in short reminder words, the same on the card, in notifications and in the sheet.
struct ReminderText {
    static constexpr int notificationLimit = 140;
    static constexpr int titleLimit = 60;
    static constexpr int rowLimit = 70;
    static constexpr int besidePictureLimit = 140;
    static constexpr int previewLimit = 220;

    // The note; else the excerpt; a link without a note: "Link", " from " and its program.
    static std::string title(const ClipItem& item);
    // "Clip hidden" for a sensitive clip; a link's title and address; the opening of a text (line
    // feeds as spaces, "…" when cut); "Image", "SVG" or "Video" with its program; a file's name.
    static std::string excerpt(const ClipItem& item, int limit);
    // "copied from Firefox, 5 minutes ago", or "copied yesterday" when the program is not known.
    static std::string origin(const ClipItem& item, Instant now, const Calendar& calendar);
};

}
