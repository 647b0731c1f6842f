/*
 * Checks how a clip's text and a search query become styled runs, stretches of text with a weight
 * and a marked flag. One test walks a table through textExcerpt, the short form; the other drives
 * fullText, the expanded form, past its limit of 20,000 characters. The two share no state.
 */
#include "app/cards/faces/CardExcerpt.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using W = StyledRun::Weight;

TEST(CardExcerptTest, OpeningAndMatchesAsStyledRuns)
{
    const std::string notes = "Meeting notes\nBring the slides\nRoom 4";
    // Runs are compared whole, so it matters where a line break lands: it opens the regular run
    // after the medium first line, as in "\nWorld" after "\tHello". The tab survives because only
    // the blank lines before the first text are dropped. A query without a match gives the same
    // runs as an empty one.
    struct Case {
        const char* name;
        std::string text;
        std::string query;
        std::vector<StyledRun> runs;
    } cases[] = {
        {"first line medium, the rest regular",
         notes,
         "",
         {{"Meeting notes", W::medium, false}, {"\nBring the slides\nRoom 4", W::regular, false}}},
        {"blank first lines dropped",
         "\n \n\tHello\nWorld",
         "",
         {{"\tHello", W::medium, false}, {"\nWorld", W::regular, false}}},
        {"one line", "Just this", "", {{"Just this", W::medium, false}}},
        {"a match is marked, nothing medium",
         notes,
         "slides",
         {{"Meeting notes\nBring the ", W::regular, false},
          {"slides", W::semibold, true},
          {"\nRoom 4", W::regular, false}}},
        {"case and diacritics ignored",
         notes,
         "Sl\xC3\xAD"
         "des",
         {{"Meeting notes\nBring the ", W::regular, false},
          {"slides", W::semibold, true},
          {"\nRoom 4", W::regular, false}}},
        {"no match: the opening",
         notes,
         "projector",
         {{"Meeting notes", W::medium, false}, {"\nBring the slides\nRoom 4", W::regular, false}}},
        {"two one-letter words mark nothing",
         notes,
         "a b",
         {{"Meeting notes", W::medium, false}, {"\nBring the slides\nRoom 4", W::regular, false}}},
        {"one letter marks every one",
         "a cat",
         "a",
         {{"a", W::semibold, true}, {" c", W::regular, false}, {"a", W::semibold, true}, {"t", W::regular, false}}},
        {"empty text", "", "", {{"", W::medium, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardExcerpt::textExcerpt(c.text, c.query).runs(), c.runs);
    }
}

TEST(CardExcerptTest, ExpandedTextStopsAt20000CharactersAndMarksEveryMatch)
{
    std::string text;
    for (int i = 0; i < 2100; ++i)
        text += "word word ";  // 21,000 characters
    const StyledRuns plain = CardExcerpt::fullText(text, "");
    // Without a query there is one run; the assertion also keeps the index below in range.
    ASSERT_EQ(plain.runs().size(), 1u);
    EXPECT_EQ(plain.runs()[0].text.size(), 20000);

    // Each repeat of ten characters holds two matches, so the 20,000 characters kept hold 2,000
    // repeats and 4,000 marked runs.
    const StyledRuns marked = CardExcerpt::fullText(text, "word");
    int matches = 0;
    for (const auto& run : marked.runs())
        matches += run.marked ? 1 : 0;
    EXPECT_EQ(matches, 4000);  // every one of the first 20,000 characters, not only the first
    EXPECT_EQ(marked.text().size(), 20000);

    // Nothing is tidied: blank lines and spaces stay.
    EXPECT_EQ(CardExcerpt::fullText("a\n\n  b  ", "").text(), "a\n\n  b  ");
    // Characters, not code units: a family emoji is one.
    std::string emoji;
    for (int i = 0; i < 20001; ++i)
        emoji += "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // man ZWJ woman
    // The size counts UTF-16 units: each person takes two and the joiner one, so an emoji is five
    // and the 20,000 kept make 100,000. The 20,001st is cut.
    EXPECT_EQ(CardExcerpt::fullText(emoji, "").text().size(), 20000 * 5);
}

}
}
