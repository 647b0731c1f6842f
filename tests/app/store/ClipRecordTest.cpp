/*
 * Checks that a clip survives being stored as a ClipRecord and read back. The tests build their
 * clips with fullItem and turn them into records with fromItem. From there they either read the
 * record straight back, spoil its raw fields before reading, or apply a second clip over it.
 */
#include "app/store/ClipRecord.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

ClipItem fullItem(ClipContent content)
{
    ClipItem item;
    item.id = Uuid::random();
    // Detection has to come before the next line, which moves the content away.
    item.category = ClipCategories::detect(content);
    item.content = std::move(content);
    item.timestamp = 789.25;
    item.editDetails().sourceApp = "Editor";
    item.editDetails().sourceAppID = "org.example.editor";
    item.isPinned = true;
    item.editDetails().pinboardName = "Work";
    // The explicit length keeps the zero byte: 9 characters of RTF, the zero and the y make 11.
    // Without it the string would end after 9.
    item.editDetails().rtfData = std::string("{\\rtf1 x}\0y", 11);
    item.editDetails().smartTag = "Note";
    item.editDetails().summary = "s";
    item.editDetails().linkTitle = "t";
    item.editDetails().linkDescription = "d";
    item.editDetails().linkSiteName = "n";
    item.editDetails().linkImageFilename = "I.png";
    item.editDetails().linkIconFilename = "C.png";
    item.editDetails().imageTags = "cat, dog";
    item.editDetails().imageOCRText = "# Heading\ntext";
    item.editDetails().imageFormat = "JPEG";
    item.editDetails().ownTags = "a, b";
    item.editDetails().colorName = "Red";
    item.editDetails().colorFamily = "red";
    item.editDetails().sourceURL = "https://example.com";
    item.editDetails().sourceSiteName = "Example";
    item.isSensitive = true;
    // Set but empty, which is not the same as no note; the reading test expects it back as "".
    item.editDetails().note = "";
    item.editDetails().figmaArchive = "F.fig";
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
                item.editDetails().reminder = ClipReminder(5000, std::nullopt, 100);
                item.editDetails().reminder->lastShownAt = 4000;
            }
            SCOPED_TRACE(content.encode());
            // A failed read gives an empty result, which is unequal to the item and so fails here
            // too.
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

    // An unreadable reminder costs only the reminder; the rest of the clip is still read.
    record.reminderData = "not a reminder";
    const auto item = record.toItem();
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->details().reminder);
    EXPECT_EQ(item->details().note, "");

    // Content has no fallback: without it there is no item at all.
    record.contentData.clear();
    EXPECT_FALSE(record.toItem());
}

TEST(ClipRecordTest, ApplyKeepsTheIdAndDropsARemovedReminder)
{
    ClipItem item = fullItem(ClipContent::makeText("a"));
    item.editDetails().reminder = ClipReminder(5000, std::nullopt, 100);
    ClipRecord record = ClipRecord::fromItem(item);
    const std::string id = record.id;
    // Has its own random id and no reminder, so an id taken over or a reminder left behind would
    // show.
    ClipItem other = fullItem(ClipContent::makeText("b"));
    record.apply(other);
    EXPECT_EQ(record.id, id);
    EXPECT_FALSE(record.reminderData);
    EXPECT_EQ(record.contentData, other.content.encode());
}

}
}
