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

namespace {

template <class Record>
std::optional<ClipItem> convert(Record&& r)
{
    auto content = ClipContent::decode(r.contentData);
    if (!content)
        return std::nullopt;
    const auto id = Uuid::parse(r.id);
    if (!id)
        return std::nullopt;
    ClipItem item;
    item.id = *id;
    const auto category = ClipCategories::fromString(r.categoryRaw);
    item.category = category ? *category : ClipCategories::detect(*content);
    item.content = std::move(*content);
    if (r.reminderData)
        item.reminder = ClipReminder::decode(*r.reminderData);
    item.timestamp = r.timestamp;
    item.isPinned = r.isPinned;
    item.isSensitive = r.isSensitive;
    item.sourceApp = std::forward<Record>(r).sourceApp;
    item.sourceBundleID = std::forward<Record>(r).sourceBundleID;
    item.pinboardName = std::forward<Record>(r).pinboardName;
    item.rtfData = std::forward<Record>(r).rtfData;
    item.smartTag = std::forward<Record>(r).smartTag;
    item.summary = std::forward<Record>(r).summary;
    item.linkTitle = std::forward<Record>(r).linkTitle;
    item.linkDescription = std::forward<Record>(r).linkDescription;
    item.linkSiteName = std::forward<Record>(r).linkSiteName;
    item.linkImageFilename = std::forward<Record>(r).linkImageFilename;
    item.linkIconFilename = std::forward<Record>(r).linkIconFilename;
    item.imageTags = std::forward<Record>(r).imageTags;
    item.imageOCRText = std::forward<Record>(r).imageOCRText;
    item.imageFormat = std::forward<Record>(r).imageFormat;
    item.ownTags = std::forward<Record>(r).ownTags;
    item.colorName = std::forward<Record>(r).colorName;
    item.colorFamily = std::forward<Record>(r).colorFamily;
    item.sourceURL = std::forward<Record>(r).sourceURL;
    item.sourceSiteName = std::forward<Record>(r).sourceSiteName;
    item.note = std::forward<Record>(r).note;
    item.figmaArchive = std::forward<Record>(r).figmaArchive;
    return item;
}

}

std::optional<ClipItem> ClipRecord::toItem() const& { return convert(*this); }

std::optional<ClipItem> ClipRecord::toItem() && { return convert(std::move(*this)); }

}
