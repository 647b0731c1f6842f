#pragma once
#include "app/store/ClipItem.h"
#include "core/base/Instant.h"

#include <optional>
#include <string>

namespace morvel {

// The stored form of a clip: one row of the clip database, one member per column, in column order.
struct ClipRecord {
    std::string id;  // upper-case UUID text
    std::string contentData;
    std::string categoryRaw;
    Instant timestamp = 0;
    std::optional<std::string> sourceApp;
    std::optional<std::string> sourceAppID;
    bool isPinned = false;
    std::optional<std::string> pinboardName;
    std::optional<std::string> rtfData;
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
    std::optional<std::string> colorName;
    std::optional<std::string> colorFamily;
    std::optional<std::string> sourceURL;
    std::optional<std::string> sourceSiteName;
    bool isSensitive = false;
    std::optional<std::string> note;
    std::optional<std::string> figmaArchive;
    std::optional<std::string> reminderData;
    std::optional<std::string> ownTags;
    std::optional<std::string> htmlData;
    // The text is in a file of its own (LongTextFile); contentData then holds an empty text.
    bool textApart = false;
    std::optional<std::string> pixelSize;

    bool operator==(const ClipRecord&) const = default;

    static ClipRecord fromItem(const ClipItem& item);
    // The same with the item's content encoded already (ClipContent::encode).
    static ClipRecord fromItem(const ClipItem& item, std::string encodedContent);
    // Overwrites every column but `id` from the item.
    void apply(const ClipItem& item);
    // Nothing when the content does not decode; an unknown category is detected from the content,
    // an unreadable reminder is dropped.
    std::optional<ClipItem> toItem() const&;
    // The same, moving the texts out of the record.
    std::optional<ClipItem> toItem() &&;

    static std::optional<std::string> encodeReminder(const std::optional<ClipReminder>& reminder);

private:
    // Every column but `id` and `contentData`.
    void applyDetails(const ClipItem& item);
};

}
