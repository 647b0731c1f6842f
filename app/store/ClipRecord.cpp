#include "app/store/ClipRecord.h"

namespace morvel {

std::optional<std::string> ClipRecord::encodeReminder(const std::optional<ClipReminder>& reminder)
{
    if (!reminder)
        return std::nullopt;
    return reminder->encode();
}

ClipRecord ClipRecord::fromItem(const ClipItem& item)
{
    ClipRecord record;
    record.id = item.id.toString();
    record.apply(item);
    return record;
}

void ClipRecord::apply(const ClipItem& item)
{
    contentData = item.content.encode();
    categoryRaw = std::string(ClipCategories::toString(item.category));
    timestamp = item.timestamp;
    sourceApp = item.sourceApp;
    sourceBundleID = item.sourceBundleID;
    isPinned = item.isPinned;
    pinboardName = item.pinboardName;
    rtfData = item.rtfData;
    smartTag = item.smartTag;
    summary = item.summary;
    linkTitle = item.linkTitle;
    linkDescription = item.linkDescription;
    linkSiteName = item.linkSiteName;
    linkImageFilename = item.linkImageFilename;
    linkIconFilename = item.linkIconFilename;
    imageTags = item.imageTags;
    imageOCRText = item.imageOCRText;
    imageFormat = item.imageFormat;
    colorName = item.colorName;
    colorFamily = item.colorFamily;
    sourceURL = item.sourceURL;
    sourceSiteName = item.sourceSiteName;
    isSensitive = item.isSensitive;
    note = item.note;
    figmaArchive = item.figmaArchive;
    reminderData = encodeReminder(item.reminder);
    ownTags = item.ownTags;
}

std::optional<ClipItem> ClipRecord::toItem() const
{
    auto content = ClipContent::decode(contentData);
    if (!content)
        return std::nullopt;
    const auto id_ = Uuid::parse(id);
    if (!id_)
        return std::nullopt;
    ClipItem item;
    item.id = *id_;
    const auto category = ClipCategories::fromString(categoryRaw);
    item.category = category ? *category : ClipCategories::detect(*content);
    item.content = std::move(*content);
    if (reminderData)
        item.reminder = ClipReminder::decode(*reminderData);
    item.timestamp = timestamp;
    item.sourceApp = sourceApp;
    item.sourceBundleID = sourceBundleID;
    item.isPinned = isPinned;
    item.pinboardName = pinboardName;
    item.rtfData = rtfData;
    item.smartTag = smartTag;
    item.summary = summary;
    item.linkTitle = linkTitle;
    item.linkDescription = linkDescription;
    item.linkSiteName = linkSiteName;
    item.linkImageFilename = linkImageFilename;
    item.linkIconFilename = linkIconFilename;
    item.imageTags = imageTags;
    item.imageOCRText = imageOCRText;
    item.imageFormat = imageFormat;
    item.ownTags = ownTags;
    item.colorName = colorName;
    item.colorFamily = colorFamily;
    item.sourceURL = sourceURL;
    item.sourceSiteName = sourceSiteName;
    item.isSensitive = isSensitive;
    item.note = note;
    item.figmaArchive = figmaArchive;
    return item;
}

}
