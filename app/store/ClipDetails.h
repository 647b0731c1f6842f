#pragma once
#include "core/base/HeapOptional.h"
#include "core/reminders/ClipReminder.h"

#include <string>

namespace morvel {

// What a clip may carry besides its content, its time and its flags. Mostly absent, and for most
// clips the same as for many others (the program they came from and their tag), so ClipItem
// shares one copy among clips until one of them changes it. Compared byte for byte.
struct ClipDetails {
    HeapOptional<std::string> sourceApp;
    HeapOptional<std::string> sourceAppID;
    HeapOptional<std::string> pinboardName;
    HeapOptional<std::string> rtfData;   // bytes
    HeapOptional<std::string> htmlData;  // bytes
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
    HeapOptional<std::string> colorName;
    HeapOptional<std::string> colorFamily;
    HeapOptional<std::string> sourceURL;
    HeapOptional<std::string> sourceSiteName;
    HeapOptional<std::string> note;
    HeapOptional<std::string> figmaArchive;
    HeapOptional<std::string> ownTags;
    HeapOptional<ClipReminder> reminder;
    // A picture's size as it was copied (PixelSize); none for clips kept before, and synced ones.
    HeapOptional<std::string> pixelSize;

    bool operator==(const ClipDetails&) const = default;
    // Equal details of different clips strings by canonical equivalence.
    static bool canonicallyEqual(const ClipDetails& a, const ClipDetails& b);
};

}
