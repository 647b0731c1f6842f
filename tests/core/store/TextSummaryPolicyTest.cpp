/*
 * Checks when a text is long enough for a summary and how a summary is cut to a number of words.
 */
#include "core/store/TextSummaryPolicy.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(TextSummaryPolicyTest, WhenToSummarise)
{
    using Tag = std::optional<std::string>;
    const std::string text200(200, 'a');
    const std::string text201(201, 'a');
    // 201 characters of two bytes each: counted as characters, not bytes.
    std::string accented;
    // Each round adds one character of three bytes, so the text has 600 bytes but 200 characters,
    // which is not above the limit of 200.
    for (int i = 0; i < 200; ++i) {
        accented += "e\xCC\x81";
    }
    // Structured tags such as "Quote" rule out a summary; they match whatever their case and
    // surrounding whitespace.
    struct Case {
        std::string text;
        Tag tag;
        bool summarise;
    } cases[] = {
        {text200, std::nullopt, false}, {text201, "Note", true},         {text201, "Quote", false},
        {text201, std::nullopt, true},  {text201, " json\n", false},     {text201, "PHONE NUMBER", false},
        {text201, "Groceries", true},   {accented, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag.value_or("<none>") + " " + std::to_string(c.text.size()));
        EXPECT_EQ(TextSummaryPolicy::shouldGenerateSummary(c.text, c.tag), c.summarise);
    }
    EXPECT_FALSE(TextSummaryPolicy::isStructuredTag(std::nullopt));
    EXPECT_TRUE(TextSummaryPolicy::isStructuredTag("Address"));
}

TEST(TextSummaryPolicyTest, CuttingToWords)
{
    // Only spaces part words here: the tab keeps "one" and "two" together as a single word. A
    // summary within the limit is just trimmed and keeps its double space; a longer one is
    // rejoined with single spaces.
    struct Case {
        const char* summary;
        int maxWords;
        const char* expected;
    } cases[] = {
        {"  one two  three four \n", 3, "one two three"},
        {"  one two  three four \n", 4, "one two  three four"},
        {"one\ttwo three", 2, "one\ttwo three"},
        {"one two", 0, ""},
        {"one two", -1, ""},
        {"", 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        EXPECT_EQ(TextSummaryPolicy::enforceSummaryLength(c.summary, c.maxWords), c.expected);
    }
}

}
}
