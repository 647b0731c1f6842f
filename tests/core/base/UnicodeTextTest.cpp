#include "core/base/UnicodeText.h"
#include "tests/core/base/UnicodeDataFiles.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

namespace morvel {
namespace {

using testing::forEachDataLine;
using testing::utf8FromHex;

// Every line of GraphemeBreakTest.txt, through the UTF-8 and the UTF-16 forms.
TEST(UnicodeTextTest, GraphemeBoundariesAgreeWithUnicodeTestFile)
{
    std::size_t checked = 0;
    const bool read = forEachDataLine(testing::graphemeBreakTestFile, [&](const std::string& line) {
        std::string text;
        std::vector<std::size_t> expected;
        std::istringstream in(line);
        std::string token;
        while (in >> token) {
            if (token == "\xC3\xB7")  // ÷
                expected.push_back(text.size());
            else if (token != "\xC3\x97")  // ×
                text += utf8FromHex(token);
        }
        SCOPED_TRACE(line);
        ++checked;
        const std::vector<std::size_t> boundaries = UnicodeText::graphemeBoundaries(text);
        ASSERT_EQ(boundaries, expected);
        ASSERT_EQ(UnicodeText::graphemeCount(text), expected.size() - 1);

        const icu::UnicodeString utf16 = UnicodeText::toUnicode(text);
        std::vector<int32_t> expected16;
        for (std::size_t b : expected)
            expected16.push_back(UnicodeText::utf16Offset(text, b));
        ASSERT_EQ(UnicodeText::graphemeBoundaries(utf16), expected16);
        ASSERT_EQ(UnicodeText::graphemeCount(utf16), expected.size() - 1);
    });
    ASSERT_TRUE(read) << "install unicode-data";
    EXPECT_GT(checked, 500u);
}

// Columns c1..c5 of NormalizationTest.txt: c2 = NFC(c1..c3), c3 = NFD(c1..c3), c4 = NFC(c4, c5).
TEST(UnicodeTextTest, NormalisationAgreesWithUnicodeTestFile)
{
    const bool read = forEachDataLine(testing::normalizationTestFile, [](const std::string& line) {
        const auto c = testing::normalizationColumns(line);
        ASSERT_EQ(c.size(), 5u) << line;
        SCOPED_TRACE(line);
        for (int i : {0, 1, 2}) {
            ASSERT_EQ(UnicodeText::nfc(c[i]), c[1]);
            ASSERT_EQ(UnicodeText::nfd(c[i]), c[2]);
            ASSERT_TRUE(UnicodeText::canonicallyEqual(c[i], c[0]));
        }
        ASSERT_TRUE(UnicodeText::canonicallyEqual(c[3], c[4]));
        // c4 is only compatibility-equivalent to c1 where it differs from c2.
        ASSERT_EQ(UnicodeText::canonicallyEqual(c[0], c[3]), c[1] == c[3]);
    });
    ASSERT_TRUE(read) << "install unicode-data";
}

// Texts already in the form come back as they are; ill-formed bytes become U+FFFD in either form.
TEST(UnicodeTextTest, NormalisationOfTextsInTheFormAndOfIllFormedBytes)
{
    struct Case {
        const char* text;
        const char* nfc;
        const char* nfd;
    } cases[] = {
        {"plain ASCII", "plain ASCII", "plain ASCII"},
        {"caf\u00E9 \U0001F600", "caf\u00E9 \U0001F600", "cafe\u0301 \U0001F600"},
        {"a\xFF"
         "b",
         "a\uFFFDb", "a\uFFFDb"},
        {"caf\xC3", "caf\uFFFD", "caf\uFFFD"},
        {"e\xCC\x81\xFF", "\u00E9\uFFFD", "e\u0301\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UnicodeText::nfc(c.text), c.nfc);
        EXPECT_EQ(UnicodeText::nfd(c.text), c.nfd);
    }
}

TEST(UnicodeTextTest, CharacterSets)
{
    struct Case {
        UChar32 c;
        bool whiteSpace, spaceOrTab, lineBreak;
    } cases[] = {
        {0x0020, true, true, false},   {0x0009, true, true, false},   {0x000A, true, false, true},
        {0x000B, true, false, true},   {0x000D, true, false, true},   {0x0085, true, false, true},
        {0x00A0, true, true, false},   {0x1680, true, true, false},   {0x2007, true, true, false},
        {0x202F, true, true, false},   {0x3000, true, true, false},   {0x2028, true, false, true},
        {0x2029, true, false, true},   {0x200B, false, false, false}, {0xFEFF, false, false, false},
        {0x180E, false, false, false}, {0x001C, false, false, false}, {'x', false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(UnicodeText::isWhiteSpace(c.c), c.whiteSpace);
        EXPECT_EQ(UnicodeText::isSpaceOrTab(c.c), c.spaceOrTab);
        EXPECT_EQ(UnicodeText::isLineBreak(c.c), c.lineBreak);
    }
}

TEST(UnicodeTextTest, Trimming)
{
    struct Case {
        std::string text;
        TrimSet set;
        std::string both, start, end;
    } cases[] = {
        {"\u00A0 x y\u0085\u2029", TrimSet::whiteSpace, "x y", "x y\u0085\u2029", "\u00A0 x y"},
        {"\t\u202Fx\n \t", TrimSet::spacesAndTabs, "x\n", "x\n \t", "\t\u202Fx\n"},
        {"\r\n x \u2028", TrimSet::lineBreaks, " x ", " x \u2028", "\r\n x "},
        {" \u200B ", TrimSet::whiteSpace, "\u200B", "\u200B ", " \u200B"},
        {" \n\t ", TrimSet::whiteSpace, "", "", ""},
        {"", TrimSet::whiteSpace, "", "", ""},
        // Ill-formed bytes are not white space and are kept.
        {" \xE2\x80 ", TrimSet::whiteSpace, "\xE2\x80", "\xE2\x80 ", " \xE2\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UnicodeText::trimmed(c.text, c.set), c.both);
        EXPECT_EQ(UnicodeText::trimmedStart(c.text, c.set), c.start);
        EXPECT_EQ(UnicodeText::trimmedEnd(c.text, c.set), c.end);
    }
}

TEST(UnicodeTextTest, Utf16Offsets)
{
    const std::string text = "a\u00E9\U0001F600b";  // bytes 0,1,3,7; UTF-16 0,1,2,4
    EXPECT_EQ(UnicodeText::utf16Length(text), 5);
    struct Case {
        int32_t utf16;
        std::size_t utf8;
    } toUtf8[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 7}, {5, 8}, {99, 8}};
    for (const auto& c : toUtf8)
        EXPECT_EQ(UnicodeText::utf8Offset(text, c.utf16), c.utf8) << c.utf16;
    struct Back {
        std::size_t utf8;
        int32_t utf16;
    } toUtf16[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {7, 4}, {8, 5}, {99, 5}};
    for (const auto& c : toUtf16)
        EXPECT_EQ(UnicodeText::utf16Offset(text, c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(UnicodeText::utf16Substring(text, {1, 4}), "\u00E9\U0001F600");
    EXPECT_EQ(UnicodeText::toUtf8(UnicodeText::toUnicode(text), {2, 4}), "\U0001F600");
    EXPECT_EQ(UnicodeText::utf16Length("\xFF"), 1);
    EXPECT_FALSE(UnicodeText::isValidUtf8("a\xC3"));
    EXPECT_TRUE(UnicodeText::isValidUtf8(text));
}

TEST(UnicodeTextTest, PrefixSuffixAndClusterBoundaries)
{
    const std::string text = "e\u0301\U0001F44D\U0001F3FD\U0001F1EB\U0001F1F7x\r\n";
    EXPECT_EQ(UnicodeText::graphemeCount(text), 5u);
    EXPECT_EQ(UnicodeText::graphemePrefix(text, 2), "e\u0301\U0001F44D\U0001F3FD");
    EXPECT_EQ(UnicodeText::graphemeSuffix(text, 3), "\U0001F1EB\U0001F1F7x\r\n");
    EXPECT_EQ(UnicodeText::graphemePrefix(text, 0), "");
    EXPECT_EQ(UnicodeText::graphemePrefix(text, 50), text);
    EXPECT_EQ(UnicodeText::graphemeSuffix(text, 50), text);
    EXPECT_EQ(UnicodeText::truncated(text, 5), text);
    EXPECT_EQ(UnicodeText::truncated(text, 4), "e\u0301\U0001F44D\U0001F3FD\U0001F1EB\U0001F1F7\u2026");
    EXPECT_EQ(UnicodeText::truncated(text, 1), "\u2026");
    EXPECT_EQ(UnicodeText::truncated(text, 0), "");
    EXPECT_EQ(UnicodeText::graphemes("a\r\nb"), (std::vector<std::string_view>{"a", "\r\n", "b"}));
    EXPECT_EQ(UnicodeText::graphemeCount("a\r\n\r\rb"), 5u);
    // Counted up to a limit: the count below it, the limit from there on.
    struct Limited {
        std::string text;
        std::size_t limit, count;
    };
    for (const auto& [limitedText, limit, count] :
         {Limited{text, 3, 3}, Limited{text, 5, 5}, Limited{text, 9, 5}, Limited{text, 0, 0},
          Limited{"a\r\n\r\rb", 5, 5}, Limited{"\r\n\r\n\r\n", 2, 2}, Limited{"\r\n\r\n\r\n", 4, 3},
          Limited{std::string(10000, 'x'), 2000, 2000}})
        EXPECT_EQ(UnicodeText::graphemeCount(limitedText, limit), count) << limitedText.substr(0, 8) << " " << limit;
    // Byte limits inside a cluster, inside a scalar and between CR and LF cut before the cluster.
    struct Cut {
        std::size_t maxBytes, kept;
    } cuts[] = {{0, 0}, {2, 0}, {3, 3}, {5, 3}, {11, 11}, {12, 11}, {21, 20}, {22, 22}, {100, 22}};
    for (const auto& c : cuts)
        EXPECT_EQ(UnicodeText::graphemePrefixWithin(text, c.maxBytes), text.substr(0, c.kept)) << c.maxBytes;

    const icu::UnicodeString utf16 = UnicodeText::toUnicode(text);  // clusters at 0, 2, 6, 10, 11, 13
    struct Case {
        int32_t offset, before, after;
    } cases[] = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 2}, {3, 2, 6}, {6, 6, 6}, {12, 11, 13}, {40, 13, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(UnicodeText::graphemeBoundaryAtOrBefore(utf16, c.offset), c.before);
        EXPECT_EQ(UnicodeText::graphemeBoundaryAtOrAfter(utf16, c.offset), c.after);
    }
    struct Move {
        int32_t offset;
        std::size_t count;
        int32_t back, forward;
    } moves[] = {{0, 1, 0, 2}, {6, 0, 6, 6}, {6, 2, 0, 11}, {10, 2, 2, 13}, {13, 9, 0, 13}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.offset);
        EXPECT_EQ(UnicodeText::graphemeBoundaryBack(utf16, m.offset, m.count), m.back);
        EXPECT_EQ(UnicodeText::graphemeBoundaryForward(utf16, m.offset, m.count), m.forward);
    }
}

// The process locale must not leak in: under Turkish, "i" would upper-case to "İ".
TEST(UnicodeTextTest, CaseMappingIsFullAndLocaleFree)
{
    const icu::Locale saved = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    EXPECT_EQ(UnicodeText::uppercased("istanbul"), "ISTANBUL");
    EXPECT_EQ(UnicodeText::lowercased("I"), "i");
    icu::Locale::setDefault(saved, status);

    EXPECT_EQ(UnicodeText::uppercased("stra\u00DFe \uFB03"), "STRASSE FFI");
    EXPECT_EQ(UnicodeText::lowercased("\u0130"), "i\u0307");
    EXPECT_EQ(UnicodeText::lowercased("\u039F\u0394\u039F\u03A3"), "\u03BF\u03B4\u03BF\u03C2");  // final sigma
    EXPECT_EQ(UnicodeText::caseFolded("Stra\u00DFe"), "strasse");
}

TEST(UnicodeTextTest, CharacterProperties)
{
    struct Case {
        UChar32 c;
        bool alphabetic, numeric, letter, mark, number;
    } cases[] = {
        {'a', true, false, true, false, false},     {'7', false, true, false, false, true},
        {0x0663, false, true, false, false, true},   // Arabic-Indic three
        {0x00BD, false, true, false, false, true},   // one half
        {0x4E09, true, true, true, false, false},    // CJK three: a letter with a numeric value
        {0x0301, false, false, false, true, false},  // combining acute
        {0x0345, true, false, false, true, false},   // ypogegrammeni: an alphabetic mark
        {0x2167, true, true, false, false, true},    // Roman numeral eight
        {'-', false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        EXPECT_EQ(UnicodeText::isAlphabetic(c.c), c.alphabetic);
        EXPECT_EQ(UnicodeText::hasNumericType(c.c), c.numeric);
        EXPECT_EQ(UnicodeText::isLetter(c.c), c.letter);
        EXPECT_EQ(UnicodeText::isMark(c.c), c.mark);
        EXPECT_EQ(UnicodeText::isNumber(c.c), c.number);
    }
    EXPECT_EQ(UnicodeText::firstScalar("\u00E9t\u00E9"), 0xE9);
    EXPECT_EQ(UnicodeText::firstScalar(""), U_SENTINEL);
}

}
}
