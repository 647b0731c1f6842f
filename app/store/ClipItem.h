#pragma once
#include "core/store/ClipCategory.h"
#include "core/store/ClipContent.h"
#include "core/base/HeapOptional.h"
#include "core/base/Instant.h"
#include "core/base/Uuid.h"
#include "core/reminders/ClipReminder.h"

#include <deque>
#include <string>

namespace morvel {

// One clip with everything known about it. A plain value; only `id` is fixed after creation.
// The optional members are mostly absent, so each is one pointer wide: a history of 100,000
// clips keeps its size in memory close to that of its texts.
struct ClipItem {
    Uuid id;
    ClipContent content;
    ClipCategory category = ClipCategory::text;
    Instant timestamp = 0;
    HeapOptional<std::string> sourceApp;
    HeapOptional<std::string> sourceBundleID;
    bool isPinned = false;
    HeapOptional<std::string> pinboardName;
    HeapOptional<std::string> rtfData;  // bytes
    HeapOptional<std::string> smartTag;
    HeapOptional<std::string> summary;
    HeapOptional<std::string> linkTitle;
    HeapOptional<std::string> linkDescription;
    HeapOptional<std::string> linkSiteName;
    HeapOptional<std::string> linkImageFilename;
    HeapOptional<std::string> linkIconFilename;
    HeapOptional<std::string> imageTags;
    HeapOptional<std::string> imageOCRText;
    HeapOptional<std::string> imageFormat;
    HeapOptional<std::string> ownTags;
    HeapOptional<std::string> colorName;
    HeapOptional<std::string> colorFamily;
    HeapOptional<std::string> sourceURL;
    HeapOptional<std::string> sourceSiteName;
    bool isSensitive = false;
    HeapOptional<std::string> note;
    HeapOptional<std::string> figmaArchive;
    HeapOptional<ClipReminder> reminder;

    // Present but empty rich text counts.
    bool hasRichText() const { return rtfData.has_value(); }

    // All 28 fields; strings by canonical equivalence.
    friend bool operator==(const ClipItem& a, const ClipItem& b);
};

// The history, newest first; new clips go in at the front without moving the others.
using ClipList = std::deque<ClipItem>;

}
