#include "app/store/ClipSearch.h"
#include "app/store/ClipSearchIndex.h"

#include "core/base/DateFormat.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

const Calendar kCalendar("UTC", "en_US");
constexpr Instant kNow = 800000000;

ClipItem textClip(std::string text, std::optional<std::string> note = std::nullopt)
{
    ClipItem item;
    item.id = Uuid::random();
    item.content = ClipContent::makeText(std::move(text));
    item.note = std::move(note);
    item.timestamp = kNow - 10;
    return item;
}

std::vector<std::string> found(const ClipList& items, const char* query)
{
    std::vector<std::string> texts;
    for (const auto& item : ClipSearch::matchingSearch(items, query, kNow, kCalendar))
        texts.push_back(item.content.isText() ? item.content.text : item.content.originalName);
    return texts;
}

TEST(ClipSearchTest, PhraseMatchesComeFirstThenWordMatchesBySpread)
{
    const ClipList items{
        textClip("alpha " + std::string(4990, 'x') + " beta"), // words, 5000 characters
        textClip("beta then alpha"),                           // words, short
        textClip("unrelated", "alpha beta"),                   // phrase in the note
        textClip("alpha only"),
    };
    EXPECT_EQ(found(items, "alpha beta"),
              (std::vector<std::string>{"unrelated", "beta then alpha", items[0].content.text}));
    EXPECT_EQ(found(items, " \n ").size(), 4u);
    EXPECT_TRUE(found(items, "gamma").empty());
    // One word and a note: both fields of one clip count.
    EXPECT_EQ(found({textClip("the alpha", "beta note")}, "alpha beta").size(), 1u);
}

TEST(ClipSearchTest, EachKindIsFoundByItsOwnFields)
{
    ClipItem file;
    file.content = ClipContent::makeFile("0A1B.pdf", "Quarterly report.pdf");
    ClipItem picture;
    picture.content = ClipContent::makeImage("P.png");
    picture.imageTags = "sunset";
    picture.imageOCRText = "# Invoice\ntotal due";
    picture.timestamp = kNow - 600;
    ClipItem link = textClip("https://example.com");
    link.linkTitle = "Example Domain";
    link.linkSiteName = "Sitename";

    EXPECT_EQ(ClipSearch::searchFields(file, kNow, kCalendar).size(), 7u);
    EXPECT_EQ(ClipSearch::searchFields(picture, kNow, kCalendar).size(), 9u);
    EXPECT_EQ(ClipSearch::searchFields(link, kNow, kCalendar).size(), 12u);

    struct Case {
        const ClipItem& item;
        const char* query;
        bool found;
    } cases[] = {
        {file, "quarterly", true}, {file, "0A1B", false},    {picture, "sunset", true},
        {picture, "invoice", true}, {picture, "10m ago", true}, {link, "example domain", true},
        {link, "sitename", false},  {link, "just now", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(ClipSearch::matchingSearch({c.item}, c.query, kNow, kCalendar).size(), c.found ? 1u : 0u);
    }
}

TEST(ClipSearchTest, RelativeDescriptionBoundaries)
{
    struct Case {
        double age;
        const char* text;
    } cases[] = {
        {-100, "just now"}, {59.9, "just now"}, {60, "1m ago"},     {479, "7m ago"},
        {3599.9, "59m ago"}, {3600, "1h ago"},  {86399.9, "23h ago"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        EXPECT_EQ(ClipSearch::relativeDescription(kNow - c.age, kNow, kCalendar), c.text);
    }
    EXPECT_EQ(ClipSearch::relativeDescription(kNow - 86400, kNow, kCalendar),
              DateFormat::styled(kNow - 86400, DateFormat::Style::shortStyle, DateFormat::Style::shortStyle,
                                 kCalendar, "en_US"));
}

}
}

namespace morvel {
namespace {

TEST(ClipSearchIndexTest, AgreesWithTheSearchAndFollowsChanges)
{
    ClipList items{textClip("alpha " + std::string(300, 'x') + " beta"), textClip("beta then alpha"),
                   textClip("unrelated", "alpha beta"), textClip("alpha only")};
    ClipSearchIndex index;
    const auto ids = [](const auto& list) {
        std::vector<Uuid> result;
        for (const auto& item : list) {
            if constexpr (std::is_pointer_v<std::decay_t<decltype(item)>>)
                result.push_back(item->id);
            else
                result.push_back(item.id);
        }
        return result;
    };
    for (const char* query : {"alpha beta", "alpha", "nothing", " "}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(ids(index.matchingSearch(items, query, kNow, kCalendar)),
                  ids(ClipSearch::matchingSearch(items, query, kNow, kCalendar)));
    }
    items[3].note = "gamma";
    EXPECT_TRUE(index.matchingSearch(items, "gamma", kNow, kCalendar).empty());
    index.itemsChanged();
    EXPECT_EQ(index.matchingSearch(items, "gamma", kNow, kCalendar).size(), 1u);
}

}
}
