#include "core/search/TextClipSearch.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace morvel {
namespace {

using Quality = TextClipSearch::MatchQuality;
using Fields = std::vector<std::optional<std::string>>;

TEST(TextClipSearchTest, Quality)
{
    struct Case {
        const char* query;
        Fields fields;
        Quality expected;
    } cases[] = {
        {" \n\u00A0", {}, Quality::exactPhrase},
        {" \n\u00A0", {std::nullopt, std::nullopt}, Quality::exactPhrase},
        {"x", {std::nullopt, ""}, Quality::none},
        {"creme brulee", {"Cr\u00C8ME BR\u00DBL\u00C9E"}, Quality::exactPhrase},
        {"Cafe\u0301", {"caf\u00E9"}, Quality::exactPhrase},
        {"\u0130stanbul", {"ISTANBUL"}, Quality::exactPhrase},
        {"strasse", {"Stra\u00DFe"}, Quality::exactPhrase},
        {" lpha b ", {"alpha beta"}, Quality::exactPhrase},
        {"alpha beta", {"alpha here", std::nullopt, "beta there"}, Quality::allWords},
        {"beta alpha", {"alpha beta"}, Quality::allWords},
        {"alpha  beta", {"alpha beta"}, Quality::allWords},
        {"alpha\nbeta", {"alpha", "beta"}, Quality::allWords},
        {"a b", {"ab"}, Quality::allWords},
        {"ab abc", {"abc"}, Quality::allWords},  // words may overlap
        {"gamma", {"alpha", "beta"}, Quality::none},
        {"alpha gamma", {"alpha beta"}, Quality::none},
        {"\u0301", {"e\u0301"}, Quality::none},  // a query of marks alone finds nothing
        {"big bigger", {"bigger big bigger"}, Quality::exactPhrase},
        {"\u0301 abc", {"x abc"}, Quality::exactPhrase},
        {"\u0301 abc", {"abc"}, Quality::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(TextClipSearch::quality(c.query, c.fields), c.expected);
        Fields reversed(c.fields.rbegin(), c.fields.rend());
        EXPECT_EQ(TextClipSearch::quality(c.query, reversed), c.expected);
        // A filter of the fields changes nothing but how much is read.
        const auto folded = TextClipSearch::prepare(c.fields).folded;
        const TrigramFilter filter(folded);
        std::size_t at = 0;
        EXPECT_EQ(TextClipSearch::quality(SearchQuery(c.query), folded, 0, at, &filter), c.expected);
    }
}

// Told where the phrase cannot occur before, the grade is the same, and where the phrase first
// occurs is told.
TEST(TextClipSearchTest, QualityFromWhereThePhraseCanOccur)
{
    constexpr std::size_t npos = std::string_view::npos;
    struct Case {
        const char* query;
        const char* fields;
        std::size_t from;
        Quality expected;
        std::size_t at;
    } cases[] = {
        {"alpha beta", "alpha gamma alpha beta", 0, Quality::exactPhrase, 12},
        {"alpha beta", "alpha gamma alpha beta", 12, Quality::exactPhrase, 12},
        {"alpha beta", "alpha gamma beta", 12, Quality::allWords, npos},  // the anchor lies before
        {"alpha beta", "alpha gamma beta", npos, Quality::allWords, npos},
        {"alpha beta", "beta gamma alpha", 0, Quality::allWords, npos},
        {"beta", "gamma", npos, Quality::none, npos},  // one word: the phrase or nothing
        {"alpha b", "beta alpha b", 5, Quality::exactPhrase, 5},
        {"a b", "ab a b", 3, Quality::exactPhrase, 3},
        {"a b", "b a", npos, Quality::allWords, npos},
        {"gamma beta", "alpha beta", npos, Quality::none, npos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " in " + c.fields + " from " + std::to_string(c.from));
        const SearchQuery query(c.query);
        const auto folded = TextClipSearch::prepare({std::string(c.fields)}).folded;
        std::size_t at = 0;
        EXPECT_EQ(TextClipSearch::quality(query, folded, c.from, at), c.expected);
        EXPECT_EQ(at, c.at);
        const TrigramFilter filter(folded);
        EXPECT_EQ(TextClipSearch::quality(query, folded, c.from, at, &filter), c.expected);
        EXPECT_EQ(at, c.at);
        EXPECT_EQ(TextClipSearch::quality(query, folded), c.expected);
    }
}

// What a filter of many clips' folded fields tells of a query: no match where a word is missing
// from every clip and the phrase from each, only word matches where the phrase would run from one
// clip into the next or is missing while each word is somewhere, and any match where it may hold
// the phrase (or cannot tell).
TEST(TextClipSearchTest, WhatAFilterOfManyClipsAllows)
{
    using Possible = TextClipSearch::Possible;
    auto filter = TrigramFilter::ofBits(4096);
    for (const char* clip : {"Invoice 42 paid", "the customer's review", "Caf\u00E9 M\u00FCller"})
        filter.add(TextClipSearch::prepare({std::string(clip)}).folded);
    struct Case {
        const char* query;
        Possible expected;
    } cases[] = {
        {"invoice 42", Possible::any},
        {"CAFE mull", Possible::any},
        {"ab", Possible::any},  // under three bytes: cannot be told
        {"", Possible::any},
        {"review invoice", Possible::wordsOnly},
        {"paid the", Possible::wordsOnly},  // would run from one clip into the next
        {"invoice 43", Possible::wordsOnly},
        {"invoice 43x", Possible::none},
        {"plum", Possible::none},
        {"review plum", Possible::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextClipSearch::possible(SearchQuery(c.query), filter), c.expected) << c.query;
}

TEST(TextClipSearchTest, NamedFieldsAndPreparedFields)
{
    EXPECT_EQ(TextClipSearch::quality("alpha board", "alpha text", std::nullopt, std::nullopt, "App", "Board",
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt),
              Quality::allWords);
    EXPECT_EQ(TextClipSearch::quality("text app", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, "text app"),
              Quality::exactPhrase);

    const auto prepared = TextClipSearch::prepare({"e\u0301x", std::nullopt, "", "\U0001F44D\U0001F3FD"});
    EXPECT_EQ(prepared.totalFieldLength, 3);
    // Lengths are counted as far as they change the bucket.
    std::string longText;
    while (longText.size() < 6000)
        longText += "caf\u00E9 ";
    const auto counted = TextClipSearch::prepare({longText, "Text Editor"});
    EXPECT_EQ(counted.totalFieldLength, TextClipSearch::longFields);
    EXPECT_EQ(TextClipSearch::spreadBucket(counted.totalFieldLength), 2);
    EXPECT_EQ(TextClipSearch::prepare({std::string(1990, 'a'), "Text Editor"}).totalFieldLength, 2000);
    EXPECT_EQ(TextClipSearch::prepare({std::string(1980, 'a'), "Text"}).totalFieldLength, 1984);
    EXPECT_EQ(TextClipSearch::quality(SearchQuery("EX"), prepared), Quality::exactPhrase);
}

TEST(TextClipSearchTest, RawValuesOrderAndBuckets)
{
    EXPECT_EQ(TextClipSearch::matchQualityFromRaw(0), Quality::none);
    EXPECT_EQ(TextClipSearch::matchQualityFromRaw(2), Quality::exactPhrase);
    EXPECT_EQ(TextClipSearch::matchQualityFromRaw(3), std::nullopt);
    EXPECT_EQ(TextClipSearch::matchQualityFromRaw(-1), std::nullopt);
    EXPECT_LT(Quality::none, Quality::allWords);
    EXPECT_LT(Quality::allWords, Quality::exactPhrase);

    struct Case {
        int length, bucket;
    } cases[] = {{0, 0}, {199, 0}, {200, 1}, {1999, 1}, {2000, 2}, {1000000, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(TextClipSearch::spreadBucket(c.length), c.bucket) << c.length;
}

// narrows(earlier, later) may say yes only when no clip matches `later` without matching
// `earlier`; each case is also checked against a table of clips.
TEST(TextClipSearchTest, NarrowsOnlyWhereTheLaterMatchesAreAmongTheEarlier)
{
    struct Case {
        const char* earlier;
        const char* later;
        bool narrows;
    } cases[] = {
        {"invoice", "invoice t", true},      // typing on
        {"invoice t", "invoice to", true},   // a word grows
        {"invoice ", "invoice", true},       // trailing space trimmed
        {"invoice", "invoic", false},        // deleting
        {"total", "report", false},          // replacing
        {"cafe", "CAF\u00C9S", true},        // case and diacritics folded
        {"caf\u00E9", "cafe\u0301", true},   // canonically equal
        {"strass", "stra\u00DFe", true},     // folding that grows
        {"alpha beta", "beta alpha", true},  // the same words in another order
        {"alpha", "beta alpha", true},
        {"a b", "ab", true},             // both words lie inside the one
        {"ab", "a b", false},            // the words need not be adjacent
        {"alpha beta", "alpha", false},  // fewer words
        {"alpha beta", "alpha betas", true},
        {"alpha beta", "alpha\nbeta", true},
        {"\uAC00", "\uAC00\u11A8", false},  // the added jamo composes a new syllable
        {"\u0301", "\u0301 x", false},      // the earlier query finds nothing
        {"", "x", true},                    // the earlier query finds everything
        {" \n", "x", true},
        {"x", " ", false},
        {"x", "\u0301", false},
    };
    const std::vector<Fields> clips{
        {"invoice total"},  {"invoice", "to"}, {"invoic"},     {"report"},      {"Caf\u00E9s"},
        {"STRASSE"},        {"beta", "alpha"}, {"alpha beta"}, {"alpha betas"}, {"ab"},
        {"a", "b"},         {"\uAC01"},        {"\uAC00"},     {" x"},          {"x"},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.earlier) + " -> " + c.later);
        EXPECT_EQ(TextClipSearch::narrows(SearchQuery(c.earlier), SearchQuery(c.later)), c.narrows);
        if (!c.narrows)
            continue;
        for (const auto& fields : clips) {
            if (TextClipSearch::quality(c.later, fields) != Quality::none) {
                EXPECT_NE(TextClipSearch::quality(c.earlier, fields), Quality::none) << fields.front().value_or("");
            }
        }
    }
}

}
}
