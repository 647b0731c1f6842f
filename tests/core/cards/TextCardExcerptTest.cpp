/*
 * Checks how card text is shortened, counted and marked. Opening text, word counts and labels are
 * compared directly, while highlight and matchSnippet return an optional list of segments, which
 * marked() flattens into one bracketed string so that text and match flags are compared together.
 * joined() drops the flags, to show that highlighting loses nothing of the source. Non-ASCII text
 * is written as escapes, since many cases turn on combining marks, case folding and the different
 * forms of a line break. The tests share no state and can run in any order.
 */
#include "core/cards/TextCardExcerpt.h"

#include <gtest/gtest.h>

#include "tests/core/RepeatedText.h"

namespace morvel {
namespace {

using Segments = std::vector<TextCardExcerpt::Segment>;
using testing::repeated;

// Segments written out with matches in brackets: "[Ab] and [ab]".
std::string marked(const std::optional<Segments>& segments)
{
    // No result and an empty result are different outcomes: nullopt becomes a visible marker, an
    // empty list an empty string.
    if (!segments)
        return "<none>";
    std::string out;
    for (const auto& s : *segments)
        out += s.isMatch ? "[" + s.text + "]" : s.text;
    return out;
}

std::string joined(const Segments& segments)
{
    std::string out;
    for (const auto& s : segments)
        out += s.text;
    return out;
}

TEST(TextCardExcerptTest, Opening)
{
    // The limit counts characters as a reader sees them: 2 keeps two pairs of e and accent, which
    // are four code points. In the case cut to 4, the 8 characters taken are abc, four line breaks
    // and d. Tidying leaves abc, one break and d, and the cut then drops the d, so a result may
    // end in a line break.
    struct Case {
        std::string text;
        int maxCharacters;
        std::string expected;
    } cases[] = {
        {"first  \n\n\n  second", 600, "first\n  second"},
        {"a\r\nb\u2028c\u0085d", 600, "a\nb\nc\nd"},
        {"x\u3000 \n \t \ny\t", 600, "x\ny"},
        {"e\u0301e\u0301e\u0301", 2, "e\u0301e\u0301"},
        {"abc\n\n\n\ndefgh", 4, "abc\n"},  // 8 characters taken, tidied, then cut
        {"anything", 0, ""},
        {"", 10, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextCardExcerpt::opening(c.text, c.maxCharacters), c.expected);
    }
}

TEST(TextCardExcerptTest, WordCountAndLengthLabel)
{
    struct Case {
        const char* text;
        int words;
    } cases[] = {{"", 0},
                 {" \n\t", 0},
                 {"one", 1},
                 {" one  two\nthree\u00A0four ", 4},
                 {"a\r\nb", 2},
                 // A mark after a space belongs to the space; a space after a prepended mark to the word.
                 {"a \u0301b", 2},
                 {"a\t\u0301b", 2},
                 {"\u0600 a", 1},
                 {"x\u200D y", 2}};
    for (const auto& c : cases)
        EXPECT_EQ(TextCardExcerpt::wordCount(c.text), c.words) << c.text;

    // A label needs at least 40 words, so 39 gives nullopt. The locale argument decides how the
    // digits are grouped.
    EXPECT_EQ(TextCardExcerpt::lengthLabel(repeated("w ", 39), "en_US"), std::nullopt);
    EXPECT_EQ(TextCardExcerpt::lengthLabel(repeated("w ", 40), "en_US"), "40 words");
    EXPECT_EQ(TextCardExcerpt::lengthLabel(repeated("w\n", 1234), "en_US"), "1,234 words");
    EXPECT_EQ(TextCardExcerpt::lengthLabel(repeated("w\n", 1234), "de_DE"), "1.234 words");
}

TEST(TextCardExcerptTest, Highlight)
{
    // The whole query is tried as a phrase first, which is why the later creme stays unmarked once
    // the full phrase is found. Only when the phrase is missing are its words marked separately,
    // in any order, and a short word does not split a longer match that contains it. A match
    // covers whole visible characters, so the thumb takes its skin tone along. The query a b c
    // gives nullopt even against the same text, while b alone is searched for.
    struct Case {
        const char* text;
        const char* query;
        const char* expected;
    } cases[] = {
        {"alpha and beta", "beta alpha", "[alpha] and [beta]"},
        {"concatenate the cat", "cat concatenate", "[concatenate] the [cat]"},
        {"Cr\u00E8me br\u00FBl\u00E9e is nice, creme", "creme brulee", "[Cr\u00E8me br\u00FBl\u00E9e] is nice, creme"},
        {"Ab ab AB", "ab", "[Ab] [ab] [AB]"},
        {"a b c", "a b c", "<none>"},
        {"a b c", "b", "a [b] c"},
        {"a b c", "  ", "<none>"},
        {"", "word", ""},
        {"nothing here", "word", "nothing here"},
        {"cafe\u0301!", "CAFE", "[cafe\u0301]!"},
        {"\U0001F44D\U0001F3FD ok", "\U0001F44D", "[\U0001F44D\U0001F3FD] ok"},
        {"stra\u00DFe", "ss", "stra[\u00DF]e"},
        {"aaa", "aa", "[aa]a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.query);
        const auto segments = TextCardExcerpt::highlight(c.text, c.query);
        EXPECT_EQ(marked(segments), c.expected);
        if (segments) {
            EXPECT_EQ(joined(*segments), c.text);
        }
    }
    // marked() would also give an empty string for a list holding one empty segment, so this pins
    // the list itself as empty.
    EXPECT_EQ(TextCardExcerpt::highlight("", "word"), Segments{});
}

// The runs of a highlight give back the original text exactly, whatever the text holds.
TEST(TextCardExcerptTest, HighlightSegmentsReassembleTheText)
{
    // Folding can change the length of the text, as with ligatures, composed letters and Hangul,
    // so positions found in folded text have to be mapped back to the original. These strings show
    // it when that mapping slips.
    const std::string texts[] = {
        "Caf\u00E9 cafe\u0301 CAF\u00C9\r\n\u00C5ngstr\u00F6m \u212B \U0001F1EB\U0001F1F7 fin",
        "\u1100\u1161\u11A8 \uAC01 \uAC00 \u0130I\u0131i \uFB01 fi",
        repeated("ab\u0301 ", 300),
    };
    const char* queries[] = {"cafe", "a", "fi i", "\uAC01 \u0301", "e\u0301 angstrom", "b ab", "\u212B"};
    for (const std::string& text : texts)
        for (const char* query : queries) {
            // The 40 is a count of bytes and only keeps the trace short.
            SCOPED_TRACE(text.substr(0, 40) + " / " + query);
            const auto segments = TextCardExcerpt::highlight(text, query);
            ASSERT_TRUE(segments);
            EXPECT_EQ(joined(*segments), text);
            // Two plain segments in a row should have been merged into one. Two matches in a row
            // are allowed.
            for (std::size_t i = 1; i < segments->size(); ++i)
                EXPECT_FALSE(!(*segments)[i - 1].isMatch && !(*segments)[i].isMatch);
        }
}

TEST(TextCardExcerptTest, MatchSnippet)
{
    // The word run is 400 characters, so 50 back from the needle is character 350. The snippet
    // starts after the next space, at 360, which leaves four words of lead-in.
    const std::string words = repeated("wordwordw ", 40);  // 400 characters, a space every tenth
    // A sentence end or line break 100 characters before the match is preferred as the start; one
    // 200 before is not used. The ellipsis is not counted in the limit: for gamma, 48 characters
    // of lead-in, 6 for the word and its space and 46 after it make exactly 100.
    struct Case {
        std::string name;
        std::string text;
        std::string query;
        int maxCharacters;
        std::string expected;
    } cases[] = {
        {"match early: from the start", repeated("x", 70) + " needle rest", "needle", 400,
         repeated("x", 70) + " [needle] rest"},
        {"sentence end 100 before", repeated("x", 300) + " Done.  " + repeated("y", 99) + " needle", "needle", 400,
         "\u2026" + repeated("y", 99) + " [needle]"},
        {"line break before", repeated("x", 300) + "\r\n  " + repeated("y", 99) + " needle", "needle", 400,
         "\u2026" + repeated("y", 99) + " [needle]"},
        {"inside a run of words", words + "needle tail", "needle", 400,
         "\u2026" + repeated("wordwordw ", 4) + "[needle] tail"},
        {"sentence end 200 before is out of reach", repeated("x", 100) + "Stop. " + words.substr(0, 200) + "needle",
         "needle", 400, "\u2026" + repeated("wordwordw ", 4) + "[needle]"},
        {"no white space before: lead-in of 50", repeated("z", 200) + "needle", "needle", 400,
         "\u2026" + repeated("z", 50) + "[needle]"},
        {"words marked when the phrase is missing", "beta " + repeated("q", 100) + " alpha", "alpha beta", 400,
         "[beta] " + repeated("q", 100) + " [alpha]"},
        {"the earliest term anchors", repeated("q ", 60) + "gamma " + repeated("q ", 60) + "delta", "delta gamma", 100,
         "\u2026" + repeated("q ", 24) + "[gamma] " + repeated("q ", 23)},
        {"cut and tidied", "needle line one   \n\n\nline two is longer", "needle", 12, "[needle] line "},
        {"no match", "haystack", "needle", 400, "<none>"},
        {"no terms", "a b", "a b", 400, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(marked(TextCardExcerpt::matchSnippet(c.text, c.query, 50, c.maxCharacters)), c.expected);
    }
}

// A text of megabytes is read only as far as its first `readLimit` bytes: its excerpt is around a
// match there (or there is none), and its length label counts the words there.
TEST(TextCardExcerptTest, HugeTextIsReadOnlyAtItsStart)
{
    // The filler is exactly readLimit bytes long, so on its own it is still read whole and its
    // label has no plus sign.
    const std::string filler = repeated("w ", TextCardExcerpt::readLimit / 2);  // 32,768 words
    const std::string early = repeated("x", 300) + " Done. needle one ";        // 318 bytes, 4 words
    const std::string text = early + filler + "needle two " + repeated("lorem ipsum ", 400000);
    ASSERT_GT(text.size(), 4000000u);

    EXPECT_EQ(marked(TextCardExcerpt::matchSnippet(text, "needle", 50, 12)), "\u2026[needle] one w");
    // The full phrase lies beyond the limit, so the search falls back to single words and finds
    // the early needle.
    EXPECT_EQ(marked(TextCardExcerpt::matchSnippet(text, "needle two", 50, 12)), "\u2026[needle] one w");
    EXPECT_EQ(marked(TextCardExcerpt::matchSnippet(text, "lorem", 50, 12)), "<none>");
    // Of the 65,536 bytes read, 318 hold the first 4 words. The other 65,218 hold 32,609 words of
    // two bytes each, which makes 32,613, and the plus sign says that the text goes on.
    EXPECT_EQ(TextCardExcerpt::lengthLabel(text, "en_US"), "32,613+ words");
    EXPECT_EQ(TextCardExcerpt::lengthLabel(filler, "en_US"), "32,768 words");
    // Its whole count, made on a worker, is labelled as any other.
    EXPECT_TRUE(TextCardExcerpt::countsOnlyPart(text));
    EXPECT_FALSE(TextCardExcerpt::countsOnlyPart(filler));
    EXPECT_EQ(TextCardExcerpt::wordsLabel(50125, "en_US"), "50,125 words");
    EXPECT_EQ(TextCardExcerpt::wordsLabel(39, "en_US"), std::nullopt);

    // A data address of megabytes on one line is one word.
    const std::string address = "data:image/png;base64," + repeated("A", 3000000);
    EXPECT_EQ(TextCardExcerpt::lengthLabel(address, "en_US"), std::nullopt);
    // The match starts at character 15, less than the lead-in of 50, so the snippet begins at the
    // start without an ellipsis. The prefix is 22 characters, which leaves 8 of the 30 for the
    // data.
    EXPECT_EQ(marked(TextCardExcerpt::matchSnippet(address, "BASE64", 50, 30)), "data:image/png;[base64],AAAAAAAA");
}

}
}
