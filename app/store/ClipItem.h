#pragma once
#include "app/store/ClipCategory.h"
#include "app/store/ClipContent.h"
#include "core/base/Instant.h"
#include "core/base/Uuid.h"
#include "core/content/ClipReminder.h"

#include <deque>
#include <optional>
#include <string>

namespace morvel {

// One clip with everything known about it. A plain value; only `id` is fixed after creation.
struct ClipItem {
    Uuid id;
    ClipContent content;
    ClipCategory category = ClipCategory::text;
    Instant timestamp = 0;
    std::optional<std::string> sourceApp;
    std::optional<std::string> sourceBundleID;
    bool isPinned = false;
    std::optional<std::string> pinboardName;
    std::optional<std::string> rtfData; // bytes
    std::optional<std::string> smartTag;
    std::optional<std::string> summary;
    std::optional<std::string> linkTitle;
    std::optional<std::string> linkDescription;
    std::optional<std::string> linkSiteName;
    std::optional<std::string> linkImageFilename;
    std::optional<std::string> linkIconFilename;
    std::optional<std::string> imageTags;
    std::optional<std::string> imageOCRText;
    std::optional<std::string> imageFormat;
    std::optional<std::string> ownTags;
    std::optional<std::string> colorName;
    std::optional<std::string> colorFamily;
    std::optional<std::string> sourceURL;
    std::optional<std::string> sourceSiteName;
    bool isSensitive = false;
    std::optional<std::string> note;
    std::optional<std::string> figmaArchive;
    std::optional<ClipReminder> reminder;

    // Present but empty rich text counts.
    bool hasRichText() const { return rtfData.has_value(); }

    // All 28 fields; strings by canonical equivalence.
    friend bool operator==(const ClipItem& a, const ClipItem& b);
};

// The history, newest first; new clips go in at the front without moving the others.
using ClipList = std::deque<ClipItem>;

}
