#include "core/search/FoldDelta.h"

#include "core/base/Ascii.h"
#include "core/base/SearchFold.h"

#include <gtest/gtest.h>

#include <string>

namespace morvel {
namespace {

// A text's delta gives back exactly its folding, whatever it holds: accents precomposed and
// combining (also right after an ASCII letter), letters whose folding grows or shrinks, other
// scripts, emoji, ill-formed bytes; at the start, the end, and side by side.
TEST(FoldDeltaTest, GivesBackTheFoldingOfEveryText)
{
    const char* const texts[] = {
        "",
        "plain ascii, Upper Case and 42 digits!",
        "caf\u00E9 M\u00FCller na\u00EFve r\u00E9sum\u00E9 \u20AC120.50",
        "\u00E9t\u00E9",                                                  // accents at both ends
        "e\u0301te\u0301",                                                // combining accents after ASCII letters
        "\u0130stanbul \u0131s\u0131k I\u0307",                           // Turkish dotted and dotless i
        "Stra\u00DFe \u1E9E",                                             // sharp s folds to two letters
        "\u0391\u0398\u0397\u039D\u0391 \u03A3\u039F\u03A6\u039F\u03A3",  // Greek capitals: most bytes differ
        "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD and \u0645\u064E\u0631\u062D\u064E\u0628\u064B\u0627",  // right to
                                                                                                            // left,
                                                                                                            // with
                                                                                                            // marks
        "\U0001F469\u200D\U0001F4BB \U0001F44D\U0001F3FD ok",  // emoji sequences
        "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8",    // folds to itself
        "\uAC00\u11A8 \uD55C",                                 // Hangul, composing
        "bad \xC3 byte \xE2\x82 and \x80\xFF end",             // ill-formed UTF-8
        "\uFB01le \u2163 \u2460",                              // ligature, numerals
        // plain stretches longer than sixteen bytes and of fifteen, sixteen and seventeen, in both cases
        "A Long Stretch Of Upper And lower case WORDS \u00E9 FIFTEEN Bytes \u00E9 SIXTEEN  Bytes \u00E9"
        " Seventeen BYTES!\u00E9",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto delta = FoldDelta::of(text, 1 << 20);
        ASSERT_TRUE(delta.has_value());
        const std::string_view original(text);
        std::string room(original.size() + delta->size() + 1, '#');
        char* end = FoldDelta::writeFolded(original, *delta, room.data());
        EXPECT_EQ(std::string(room.data(), end), SearchFold::fold(text));
        EXPECT_LE(end, room.data() + room.size() - 1);

        // Every piece of the folding that plainAt places is the text there made small.
        const std::string folded = SearchFold::fold(text);
        EXPECT_EQ(FoldDelta::foldedSize(original, *delta), folded.size());
        for (std::size_t at = 0; at <= folded.size(); ++at)
            for (std::size_t length = 0; at + length <= folded.size() + 1 && length < 6; ++length)
                if (const auto from = FoldDelta::plainAt(original, *delta, at, length)) {
                    ASSERT_LE(*from + length, original.size()) << at << "+" << length;
                    std::string small(original.substr(*from, length));
                    for (char& c : small)
                        c = Ascii::lower(c);
                    EXPECT_EQ(small, folded.substr(at, length)) << at << "+" << length;
                }
    }
    // Pieces of a plain stretch are placed; a piece over an accent or past the end is not.
    const std::string_view text = "Caf\u00E9 Noir";
    const auto delta = FoldDelta::of(text, 100).value();
    EXPECT_EQ(FoldDelta::plainAt(text, delta, 0, 3), 0U);
    EXPECT_EQ(FoldDelta::plainAt(text, delta, 5, 4), 6U);  // "noir" after "cafe "
    EXPECT_EQ(FoldDelta::plainAt(text, delta, 2, 2), std::nullopt);
    EXPECT_EQ(FoldDelta::plainAt(text, delta, 8, 2), std::nullopt);
}

// The delta is the few places that differ from the text made small, and nothing past the limit.
TEST(FoldDeltaTest, IsShortForAFewAccentsAndRefusedPastItsLimit)
{
    EXPECT_EQ(FoldDelta::of("Plain ASCII Text", 0), "");
    EXPECT_EQ(FoldDelta::of("\u65E5\u672C", 0), "");  // folds to itself
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "Invoice for caf\u00E9 number " + std::to_string(i) + ". ";
    const auto delta = FoldDelta::of(text, text.size());
    ASSERT_TRUE(delta.has_value());
    EXPECT_LE(delta->size(), 50U * 5);  // a place, two lengths and "e" for each
    EXPECT_FALSE(FoldDelta::of(text, 20).has_value());
}

}
}
