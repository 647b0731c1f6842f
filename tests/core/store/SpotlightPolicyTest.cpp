/*
 * Checks what SpotlightPolicy gives out for a clip: a title, a body and keywords, or nothing at
 * all. payload() joins the filled fields into the body in a fixed order, with blank ones left out,
 * and picks one of them for the title. The tests cover the choice of fields, the cut of the body
 * and the cut of the first line, with lengths counted in visible characters rather than bytes.
 */
#include "core/store/SpotlightPolicy.h"

#include <gtest/gtest.h>

#include "tests/core/RepeatedText.h"

namespace morvel {
namespace {

using Source = SpotlightPolicy::Source;
using Payload = SpotlightPolicy::Payload;

using testing::repeated;

TEST(SpotlightPolicyTest, Payload)
{
    const std::string longLine = repeated("\u00E9", 100);
    // Tag and app are keywords only and cannot make a payload alone, while the site goes into both
    // body and keywords. A link title wins over the text as title. The last case fills Source by
    // position, so it depends on the order of its fields.
    struct Case {
        const char* name;
        Source source;
        std::optional<Payload> expected;
    } cases[] = {
        {"sensitive", {.text = "secret", .note = "n", .isSensitive = true}, std::nullopt},
        {"only a tag and an app", {.tag = "Code", .sourceApp = "Editor"}, std::nullopt},
        {"blank fields only", {.text = " \n ", .note = "\u3000"}, std::nullopt},
        {"only a colour name", {.colorName = "Teal"}, Payload{"Teal", "Teal", {}}},
        {"link with page title",
         {.text = "https://x.test/a", .linkTitle = " Page ", .linkDescription = "About it"},
         Payload{"Page", "https://x.test/a\nPage\nAbout it", {}}},
        {"long first line",
         {.text = longLine + "\nsecond\nthird"},
         Payload{repeated("\u00E9", 79) + "\u2026", longLine + "\nsecond\nthird", {}}},
        {"blank text, file name",
         {.text = " \r\n ", .fileName = "report.pdf"},
         Payload{"report.pdf", "report.pdf", {}}},
        {"recognised text and image words",
         {.ocrText = "Menu\nSoup 4", .imageTags = "food, paper"},
         Payload{"Menu", "Menu\nSoup 4\nfood, paper", {}}},
        {"keywords in order, blanks left out",
         {.text = "t", .tag = " ", .siteName = "Site", .sourceApp = " Editor "},
         Payload{"t", "t\nSite", {"Site", "Editor"}}},
        {"every body part in order",
         {"text", "note", "tag", "ocr", "image", "title", "description", "site", "file", "colour", "app", false},
         Payload{"title", "text\nnote\ntitle\ndescription\nocr\nimage\nfile\ncolour\nsite", {"tag", "site", "app"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpotlightPolicy::payload(c.source), c.expected);
    }
}

TEST(SpotlightPolicyTest, BodyIsCutToFourThousandCharacters)
{
    // Each character is two code points and three bytes, so a cut counted in either of those would
    // give another result.
    const std::string text = repeated("e\u0301", 5000);
    const auto payload = SpotlightPolicy::payload({.text = text});
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->body, repeated("e\u0301", 4000));
}

TEST(SpotlightPolicyTest, FirstLine)
{
    // The limit of 80 includes the ellipsis: 80 characters stay whole, 81 become 79 and the mark.
    // The thumb with its skin tone is two code points but counts as one.
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"\n\r\n  first  \r\nsecond", "first"},
        {"one\u2028two", "one"},
        {"\n\n", ""},
        {"", ""},
        {repeated("x", 80), repeated("x", 80)},
        {repeated("\U0001F44D\U0001F3FD", 81), repeated("\U0001F44D\U0001F3FD", 79) + "\u2026"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpotlightPolicy::firstLine(c.text), c.expected) << c.text.substr(0, 20);
}

}
}
