#include "core/base/Regex.h"

#include <gtest/gtest.h>

#include <thread>

namespace morvel {
namespace {

TEST(RegexTest, InvalidPatternGivesNoRegex)
{
    for (const char* pattern : {"(", "[a-", "a{2,1}", "\\", "(?<=a+)b"}) {
        SCOPED_TRACE(pattern);
        std::string error;
        EXPECT_FALSE(Regex::compile(pattern, {}, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(Regex::compile("a(?=b)").has_value());
}

TEST(RegexTest, RangesAreUtf16AndGroupsMayBeAbsent)
{
    const auto re = Regex::compile("(x)|(y)(z)?");
    ASSERT_TRUE(re);
    EXPECT_EQ(re->groupCount(), 3);
    const std::string text = "\U0001F600\u00E9y";
    const auto match = re->firstMatch(text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range(), (Utf16Range{3, 4}));
    EXPECT_EQ(match->groups,
              (std::vector<std::optional<Utf16Range>>{Utf16Range{3, 4}, std::nullopt, Utf16Range{3, 4}, std::nullopt}));
    const icu::UnicodeString utf16 = UnicodeText::toUnicode(text);
    EXPECT_EQ(Regex::groupText(utf16, *match, 2), "y");
    EXPECT_EQ(Regex::groupText(utf16, *match, 1), std::nullopt);
    EXPECT_EQ(Regex::groupText(utf16, *match, 9), std::nullopt);
}

TEST(RegexTest, AllMatchesAndSearchFromOffset)
{
    const auto re = Regex::compile("\\d+");
    ASSERT_TRUE(re);
    const icu::UnicodeString text = UnicodeText::toUnicode("a1 22 \u0663\u0664 x");
    std::vector<Utf16Range> ranges;
    for (const RegexMatch& m : re->allMatches(text))
        ranges.push_back(m.range());
    // \d takes every Nd digit, Arabic-Indic included.
    EXPECT_EQ(ranges, (std::vector<Utf16Range>{{1, 2}, {3, 5}, {6, 8}}));
    EXPECT_EQ(re->firstMatch(text, 2)->range(), (Utf16Range{3, 5}));
    EXPECT_EQ(re->firstMatch(text, 4)->range(), (Utf16Range{4, 5}));
    EXPECT_FALSE(re->firstMatch(text, 99));
    EXPECT_TRUE(re->allMatches("none").empty());
}

TEST(RegexTest, Options)
{
    struct Case {
        const char* pattern;
        RegexOptions options;
        const char* text;
        bool found;
    } cases[] = {
        {"^abc$", {}, "ABC", false},
        {"^abc$", {.caseInsensitive = true}, "ABC", true},
        {"(?![a-z])", {.caseInsensitive = true}, "pmX", true},
        {"^b$", {}, "a\nb\nc", false},
        {"^b$", {.multiline = true}, "a\nb\nc", true},
        {"a.b", {}, "a\nb", false},
        {"a.b", {.dotAll = true}, "a\nb", true},
        {"a b # comment", {.comments = true}, "ab", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto re = Regex::compile(c.pattern, c.options);
        ASSERT_TRUE(re);
        EXPECT_EQ(re->found(c.text), c.found);
    }
    const auto whole = Regex::compile("[a-z]+");
    EXPECT_TRUE(whole->matchesWhole("abc"));
    EXPECT_FALSE(whole->matchesWhole("abc1"));
}

// A try matches only from its start, yet the pattern still sees the text before it.
TEST(RegexTest, AnchoredSearchMatchesOnlyAtTheStartGiven)
{
    struct Case {
        const char* pattern;
        int32_t start;
        std::optional<Utf16Range> match;
    } cases[] = {
        {"b+", 1, Utf16Range{1, 3}},      {"b+", 0, std::nullopt},      {"b+", 2, Utf16Range{2, 3}},
        {"(?<=a)b", 1, Utf16Range{1, 2}}, {"(?<=a)b", 2, std::nullopt}, {"\bb", 1, std::nullopt},
        {"\bc", 3, std::nullopt},         {"^b", 1, std::nullopt},      {"^a", 0, Utf16Range{0, 1}},
        {"c$", 3, Utf16Range{3, 4}},      {"x?", 4, Utf16Range{4, 4}},  {"x?", 5, std::nullopt},
        {"x?", -1, std::nullopt},
    };
    const icu::UnicodeString text = UnicodeText::toUnicode("abbc");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " at " + std::to_string(c.start));
        const auto re = Regex::compile(c.pattern);
        ASSERT_TRUE(re);
        Regex::AnchoredSearch search(*re, text);
        const auto match = search.matchAt(c.start);
        EXPECT_EQ(match ? std::optional(match->range()) : std::nullopt, c.match);
    }

    // One search, many tries, groups as in firstMatch.
    const auto re = Regex::compile("(b)(x)?|(c)");
    ASSERT_TRUE(re);
    Regex::AnchoredSearch search(*re, text);
    EXPECT_FALSE(search.matchAt(0));
    EXPECT_EQ(search.matchAt(3), re->firstMatch(text, 3));
    EXPECT_EQ(search.matchAt(2), re->firstMatch(text, 2));
}

// Copies share one compiled pattern; each search has its own matcher.
TEST(RegexTest, SharedBetweenThreads)
{
    const auto re = Regex::compile("(\\w+)@(\\w+)");
    ASSERT_TRUE(re);
    std::vector<std::thread> threads;
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const Regex copy = *re;
            const std::string text = std::string(static_cast<std::size_t>(t), ' ') + "me@host";
            for (int i = 0; i < 2000; ++i) {
                const auto m = copy.firstMatch(text);
                good[static_cast<std::size_t>(t)] += m && m->groups[2] == Utf16Range{t + 3, t + 7};
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(good, (std::vector<int>{2000, 2000, 2000, 2000}));
}

// A catastrophic pattern on 100,000 characters: the limited search gives up and reads as no
// match (the test returning at all is the point); the same text still matches a sane pattern.
TEST(RegexTest, TimeLimitEndsAnAdversarialSearch)
{
    std::string text(100000, 'a');
    text += '!';
    const auto slow = Regex::compile("(a+)+b", {.timeLimit = 50});
    ASSERT_TRUE(slow);
    EXPECT_FALSE(slow->firstMatch(text));
    EXPECT_TRUE(slow->allMatches(text).empty());
    EXPECT_FALSE(slow->found(text));

    const auto fine = Regex::compile("a+!", {.timeLimit = 50});
    ASSERT_TRUE(fine);
    const auto match = fine->firstMatch(text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range(), (Utf16Range{0, 100001}));
}

}
}
