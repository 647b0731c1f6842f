#include "app/store/ClipItem.h"

#include "core/store/CanonicalEquality.h"

namespace morvel {

bool operator==(const ClipItem& a, const ClipItem& b)
{
    const auto eq = [](const std::optional<std::string>& x, const std::optional<std::string>& y) {
        return canonicallyEqualOptional(x, y);
    };
    return a.id == b.id && a.content == b.content && a.category == b.category && a.timestamp == b.timestamp
           && eq(a.sourceApp, b.sourceApp) && eq(a.sourceBundleID, b.sourceBundleID) && a.isPinned == b.isPinned
           && eq(a.pinboardName, b.pinboardName) && a.rtfData == b.rtfData && eq(a.smartTag, b.smartTag)
           && eq(a.summary, b.summary) && eq(a.linkTitle, b.linkTitle) && eq(a.linkDescription, b.linkDescription)
           && eq(a.linkSiteName, b.linkSiteName) && eq(a.linkImageFilename, b.linkImageFilename)
           && eq(a.linkIconFilename, b.linkIconFilename) && eq(a.imageTags, b.imageTags)
           && eq(a.imageOCRText, b.imageOCRText) && eq(a.imageFormat, b.imageFormat) && eq(a.ownTags, b.ownTags)
           && eq(a.colorName, b.colorName) && eq(a.colorFamily, b.colorFamily) && eq(a.sourceURL, b.sourceURL)
           && eq(a.sourceSiteName, b.sourceSiteName) && a.isSensitive == b.isSensitive && eq(a.note, b.note)
           && eq(a.figmaArchive, b.figmaArchive) && a.reminder == b.reminder;
}

}
