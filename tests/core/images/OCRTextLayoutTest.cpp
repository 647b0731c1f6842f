/*
 * Rebuilds text from recognised fragments and their boxes: pieces that overlap in height are
 * joined into lines, gaps become spaces or blank lines, and taller lines become headings. The last
 * test goes the other way and strips the heading marks.
 */
#include "core/images/OCRTextLayout.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

using Fragment = OCRTextLayout::Fragment;

// x and y are the lower left corner and y grows upwards, so a fragment with a larger y comes
// earlier in the text.
Fragment at(const char* text, double x, double y, double width, double height) { return {text, {x, y, width, height}}; }

TEST(OCRTextLayoutTest, NothingVisibleGivesEmptyText)
{
    EXPECT_EQ(OCRTextLayout::assemble({}), "");
    // U+3000, the ideographic space, counts as blank just like a space or tab.
    EXPECT_EQ(OCRTextLayout::assemble({at(" \t", 0, 0, 0.1, 0.1), at("\u3000", 0, 0.5, 0.1, 0.1)}), "");
}

TEST(OCRTextLayoutTest, PiecesOfOneLine)
{
    // Gaps run from the right edge of one piece to the left edge of the next: 0.55 - (0.25 + 0.25)
    // = 0.05. The piece of width -0.2 at 0.5 covers 0.3 to 0.5, which leaves a gap of 0.05 after
    // "a" and so one space.
    struct Case {
        const char* name;
        std::vector<Fragment> fragments;
        const char* expected;
    } cases[] = {
        {"gap 0.05: one space", {at("a", 0.25, 0.5, 0.25, 0.1), at("b", 0.55, 0.5, 0.1, 0.1)}, "a b"},
        {"gap 0.07: column gap", {at("a", 0.25, 0.5, 0.25, 0.1), at("b", 0.57, 0.5, 0.1, 0.1)}, "a    b"},
        {"overlapping pieces", {at("a", 0.25, 0.5, 0.25, 0.1), at("b", 0.4, 0.5, 0.25, 0.1)}, "a b"},
        {"sorted left to right",
         {at("c", 0.7, 0.5, 0.1, 0.1), at("a", 0.1, 0.5, 0.1, 0.1), at("b", 0.3, 0.5, 0.1, 0.1)},
         "a    b    c"},
        {"negative width flipped", {at("b", 0.5, 0.5, -0.2, 0.1), at("a", 0.0, 0.5, 0.25, 0.1)}, "a b"},
        {"text kept as recognised", {at(" a ", 0.0, 0.5, 0.25, 0.1), at("b\t", 0.25, 0.5, 0.25, 0.1)}, " a  b\t"},
        // Overlap 0.125 of the smaller height 0.25: exactly half joins, slightly less does not.
        {"half overlap joins", {at("a", 0, 0.5, 0.2, 0.25), at("b", 0.3, 0.375, 0.2, 0.25)}, "a    b"},
        {"less than half starts a line", {at("a", 0, 0.5, 0.2, 0.25), at("b", 0.3, 0.37, 0.2, 0.25)}, "a\nb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OCRTextLayout::assemble(c.fragments), c.expected);
    }
}

TEST(OCRTextLayoutTest, BlankLinesBetweenDistantLines)
{
    // Body height 0.0625; a blank line needs a gap above 1.5 × 0.0625 = 0.09375.
    const auto withGap = [](double gap) {
        // The lower line's top edge lies exactly the gap below the upper line's bottom edge at
        // 0.5. Heights and the 0.09375 limit are exact binary fractions, so the equal case is not
        // blurred by rounding.
        return OCRTextLayout::assemble({at("top", 0, 0.5, 0.3, 0.0625), at("low", 0, 0.5 - gap - 0.0625, 0.3, 0.0625)});
    };
    EXPECT_EQ(withGap(0.09375), "top\nlow");
    EXPECT_EQ(withGap(0.1), "top\n\nlow");
    EXPECT_EQ(OCRTextLayout::assemble({at("only", 0, 0.9, 0.3, 0.0625)}), "only");
}

TEST(OCRTextLayoutTest, Headings)
{
    // Three body lines of height 0.25 under one taller line: the body height stays 0.25.
    struct Case {
        // The level follows from the height divided by the body height 0.25: 1.8 gives one mark,
        // 1.5 and 1.25 give two, 1.2 gives three and 1.1 none.
        double height;
        const char* expected;
    } cases[] = {
        {0.45, "# H"}, {0.375, "## H"}, {0.3125, "## H"}, {0.3, "### H"}, {0.275, "H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // H is passed third but has the largest y, so it must come out first. Its distance of 0.75
        // to b1 gives the blank line, while the body lines lie only 0.05 apart.
        const std::string text = OCRTextLayout::assemble({at("b1", 0, 1.0, 0.2, 0.25), at("b2", 0, 0.7, 0.2, 0.25),
                                                          at("H", 0, 2.0, 0.2, c.height), at("b3", 0, 0.4, 0.2, 0.25)});
        EXPECT_EQ(text, std::string(c.expected) + "\n\nb1\nb2\nb3");
    }
    // The body height is the lower median: 0.02 of 0.01, 0.02, 0.03, 0.04.
    EXPECT_EQ(OCRTextLayout::assemble({at("a", 0, 0.8, 0.1, 0.01), at("b", 0, 0.6, 0.1, 0.02),
                                       at("c", 0, 0.4, 0.1, 0.03), at("d", 0, 0.2, 0.1, 0.04)}),
              "a\n\nb\n\n## c\n\n# d");
    // One fragment is its own body: no mark however tall.
    EXPECT_EQ(OCRTextLayout::assemble({at("Big", 0, 0.1, 0.9, 0.8)}), "Big");
}

TEST(OCRTextLayoutTest, PlainTextTakesHeadingMarksOff)
{
    // A mark is one to three # at the very start of a line followed by a space, and only that one
    // space goes with it: "#  two" keeps its second space.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"## Title", "Title"},
        {"# A\n\n### B\nbody", "A\n\nB\nbody"},
        {"#### Title", "#### Title"},
        {"#Title", "#Title"},
        {" # Title", " # Title"},
        {"###", "###"},
        {"# ", ""},
        {"#  two", " two"},
        {"# a\r\n# b\n# c", "a\r\n# b\nc"},  // CR LF is one character and does not split
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OCRTextLayout::plainText(c.text), c.expected) << c.text;
}

}
}
