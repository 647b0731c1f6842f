#include "core/base/SearchFold.h"
#include "tests/core/base/UnicodeDataFiles.h"

#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace morvel {
namespace {

TEST(SearchFoldTest, FoldIgnoresCaseAndDiacritics)
{
    struct Case {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Cr\u00E8me Br\u00FBl\u00E9e", "creme brulee"},
        {"Cre\u0300me", "creme"},
        {"STRASSE", "strasse"},
        {"Stra\u00DFe", "strasse"},
        {"\u0130stanbul", "istanbul"},
        {"\uFB01le", "file"},
        {"\u039F\u0394\u039F\u03A3 \u03CC\u03B4\u03BF\u03C2", "\u03BF\u03B4\u03BF\u03C3 \u03BF\u03B4\u03BF\u03C3"},
        {"\u00C5ngstr\u00F6m \u212B", "angstrom a"},
        {"\u1100\u1161\u11A8 \uAC01", "\uAC01 \uAC01"},  // conjoining jamo compose to the syllable
        {"\u0915\u093F", "\u0915\u093F"},                // spacing vowel sign stays
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SearchFold::fold(c.text), c.folded);
    }
    // A Hangul syllable is not found inside another one that merely starts with its jamo.
    EXPECT_FALSE(SearchFold::contains(SearchFold::fold("\uAC01"), SearchFold::fold("\uAC00")));
    EXPECT_FALSE(SearchFold::contains("abc", ""));
}

// Canonically equivalent texts fold alike, over Unicode's whole normalisation test file.
TEST(SearchFoldTest, CanonicalEquivalentsFoldAlike)
{
    const bool read = testing::forEachDataLine(testing::normalizationTestFile, [](const std::string& line) {
        const auto c = testing::normalizationColumns(line);
        ASSERT_EQ(c.size(), 5u);
        SCOPED_TRACE(line);
        const std::string folded = SearchFold::fold(c[0]);
        ASSERT_EQ(SearchFold::fold(c[1]), folded);
        ASSERT_EQ(SearchFold::fold(c[2]), folded);
        ASSERT_EQ(SearchFold::fold(c[3]), SearchFold::fold(c[4]));
    });
    ASSERT_TRUE(read) << "install unicode-data";
}

// Folding UTF-8 as it stands gives what folding it converted does: over the normalisation test
// file and over random mixes of ASCII, accents, combining marks, jamo, emoji and ill-formed bytes.
TEST(SearchFoldTest, FoldingUtf8FoldsAsTheConvertedText)
{
    const auto same = [](const std::string& text) {
        return SearchFold::fold(text) == SearchFold::fold(UnicodeText::toUnicode(text));
    };
    const bool read = testing::forEachDataLine(testing::normalizationTestFile, [&same](const std::string& line) {
        for (const std::string& column : testing::normalizationColumns(line))
            ASSERT_TRUE(same(column)) << line;
    });
    ASSERT_TRUE(read) << "install unicode-data";

    const char* pieces[] = {"a",      "Z",      " ",        "\r\n",         "\u00E9", "E\u0301",    "\u0301", "\u00DF",
                            "\u0130", "\uFB01", "\u1100",   "\u1161",       "\uAC00", "\U0001F44D", "\u0915", "\u093F",
                            "\xFF",   "\xC3",   "\xE2\x82", "\xED\xA0\x80", "\u212B", "\u0345",     "\u03A3"};
    std::mt19937 random(3);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int count = 1 + static_cast<int>(random() % 8);
        for (int k = 0; k < count; ++k)
            text += pieces[random() % std::size(pieces)];
        ASSERT_TRUE(same(text)) << ::testing::PrintToString(text);
    }
    // Runs of ASCII (read sixteen bytes at a time) with one other character anywhere, folded on
    // their own and after what is there.
    for (std::size_t length = 0; length <= 40; ++length)
        for (std::size_t at = 0; at <= length; ++at) {
            std::string text(length, 'Q');
            text.insert(at, "\u00C9");
            ASSERT_TRUE(same(text)) << text;
            std::string out = "x";
            SearchFold::foldInto(text, out);
            ASSERT_EQ(out, "x" + SearchFold::fold(text)) << text;
        }
}

// Hits come back as ranges of the original, widened to whole clusters.
TEST(SearchFoldTest, FindMapsBackToClustersOfTheOriginal)
{
    struct Case {
        const char* original;
        const char* needle;
        int32_t from;
        std::optional<std::string> hit;
        Utf16Range range;
    } cases[] = {
        {"x Cafe\u0301 y", "cafe", 0, "Cafe\u0301", {2, 7}},
        {"x Caf\u00E9 y", "CAFE", 0, "Caf\u00E9", {2, 6}},
        {"Stra\u00DFe", "s", 1, "\u00DF", {4, 5}},  // one of the two units ß folds to
        {"Stra\u00DFe", "sse", 0, "\u00DFe", {4, 6}},
        {"\U0001F44D\U0001F3FD ok", "\U0001F44D", 0, "\U0001F44D\U0001F3FD", {0, 4}},
        {"\u1EC7 e", "e", 0, "\u1EC7", {0, 1}},
        {"\u1EC7 e", "e", 1, "e", {2, 3}},
        {"abc", "d", 0, std::nullopt, {}},
        {"abc", "", 0, std::nullopt, {}},
        {"abc", "a", 1, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.original) + " / " + c.needle);
        const icu::UnicodeString original = UnicodeText::toUnicode(c.original);
        const FoldedText folded = SearchFold::foldMapped(original);
        const icu::UnicodeString units(folded.units.data(), static_cast<int32_t>(folded.units.size()));
        ASSERT_EQ(UnicodeText::toUtf8(units), SearchFold::fold(original));
        ASSERT_EQ(folded.sources.size(), folded.units.size());
        const auto range = SearchFold::find(folded, original, SearchFold::fold(c.needle), c.from);
        ASSERT_EQ(
            SearchFold::find(folded, UnicodeText::graphemeBoundaries(original), SearchFold::fold(c.needle), c.from),
            range);
        ASSERT_EQ(range.has_value(), c.hit.has_value());
        if (range) {
            EXPECT_EQ(*range, c.range);
            EXPECT_EQ(UnicodeText::toUtf8(original, *range), *c.hit);
        }
    }
}

TEST(SearchFoldTest, QueryPhraseAndWords)
{
    const SearchQuery query(" \u00A0Caf\u00E9 \t au\u2028lait\n");
    EXPECT_EQ(query.phrase, "Caf\u00E9 \t au\u2028lait");
    EXPECT_EQ(query.foldedPhrase, "cafe \t au\u2028lait");
    EXPECT_EQ(query.words, (std::vector<std::string>{"Caf\u00E9", "au", "lait"}));
    EXPECT_EQ(query.foldedWords, (std::vector<std::string>{"cafe", "au", "lait"}));
    EXPECT_EQ(query.foldedWordOffsets, (std::vector<std::size_t>{0, 7, 12}));

    const SearchQuery blank(" \n ");
    EXPECT_EQ(blank.phrase, "");
    EXPECT_TRUE(blank.words.empty());
}

}
}
