#include "app/store/ClipRecord.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

ClipItem fullItem(ClipContent content)
{
    ClipItem item;
    item.id = Uuid::random();
    item.category = ClipCategories::detect(content);
    item.content = std::move(content);
    item.timestamp = 789.25;
    item.sourceApp = "Editor";
    item.sourceBundleID = "org.example.editor";
    item.isPinned = true;
    item.pinboardName = "Work";
    item.rtfData = std::string("{\\rtf1 x}\0y", 11);
    item.smartTag = "Note";
    item.summary = "s";
    item.linkTitle = "t";
    item.linkDescription = "d";
    item.linkSiteName = "n";
    item.linkImageFilename = "I.png";
    item.linkIconFilename = "C.png";
    item.imageTags = "cat, dog";
    item.imageOCRText = "# Heading\ntext";
    item.imageFormat = "JPEG";
    item.ownTags = "a, b";
    item.colorName = "Red";
    item.colorFamily = "red";
    item.sourceURL = "https://example.com";
    item.sourceSiteName = "Example";
    item.isSensitive = true;
    item.note = "";
    item.figmaArchive = "F.fig";
    return item;
}

TEST(ClipRecordTest, RoundTripsEveryContentWithAndWithoutReminder)
{
    for (const auto& content :
         {ClipContent::makeText("hello"), ClipContent::makeImage("A.png"), ClipContent::makeSvg("A.svg"),
          ClipContent::makeVideo("A.mov"), ClipContent::makeFile("A", "read me")}) {
        for (const bool withReminder : {false, true}) {
            ClipItem item = fullItem(content);
            if (withReminder) {
                item.reminder = ClipReminder(5000, std::nullopt, 100);
                item.reminder->lastShownAt = 4000;
            }
            SCOPED_TRACE(content.encode());
            EXPECT_EQ(ClipRecord::fromItem(item).toItem(), item);
        }
    }
}

TEST(ClipRecordTest, ReadingFallsBackWhereItCan)
{
    ClipRecord record = ClipRecord::fromItem(fullItem(ClipContent::makeText("https://example.com")));
    record.categoryRaw = "all";
    EXPECT_EQ(record.toItem()->category, ClipCategory::all);
    record.categoryRaw = "Links";
    EXPECT_EQ(record.toItem()->category, ClipCategory::link);

    record.reminderData = "not a reminder";
    const auto item = record.toItem();
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->reminder);
    EXPECT_EQ(item->note, "");

    record.contentData.clear();
    EXPECT_FALSE(record.toItem());
}

TEST(ClipRecordTest, ApplyKeepsTheIdAndDropsARemovedReminder)
{
    ClipItem item = fullItem(ClipContent::makeText("a"));
    item.reminder = ClipReminder(5000, std::nullopt, 100);
    ClipRecord record = ClipRecord::fromItem(item);
    const std::string id = record.id;
    ClipItem other = fullItem(ClipContent::makeText("b"));
    record.apply(other);
    EXPECT_EQ(record.id, id);
    EXPECT_FALSE(record.reminderData);
    EXPECT_EQ(record.contentData, other.content.encode());
}

}
}
