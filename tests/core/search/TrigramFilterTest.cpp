#include "core/search/TrigramFilter.h"

#include "core/base/SearchFold.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace morvel {
namespace {

// Whatever a text holds, its filter may hold: every piece of it, of every length, in texts of
// each size the filter is made for, with folded accents and field separators among the bytes.
TEST(TrigramFilterTest, NeverRulesOutWhatTheTextHolds)
{
    const char* const words[] = {"invoice", "42", "caf\u00E9", "m\u00FCller", "\xFF", "\n", " ", "data:image/png"};
    std::mt19937 random(3);
    for (const std::size_t size : {3, 100, 70000, 1500000}) {
        std::string text;
        while (text.size() < size)
            text += SearchFold::fold(words[random() % std::size(words)]);
        const TrigramFilter filter(text);
        for (int k = 0; k < 2000; ++k) {
            const std::size_t at = random() % text.size();
            const std::string_view piece = std::string_view(text).substr(at, random() % 24);
            ASSERT_TRUE(filter.mayContain(piece)) << "size " << size << ", at " << at;
        }
    }
}

TEST(TrigramFilterTest, RulesOutNeedlesWithASequenceTheTextLacks)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "invoice" + std::to_string(i % 1000) + " customer" + std::to_string(i % 997) + "\n";
    const TrigramFilter filter(text);
    struct Case {
        const char* needle;
        bool may;
    } cases[] = {
        {"invoice 4", false},  // every "invoice" is followed by a number
        {"customer r", false},
        {"ce1 cu", true},
        {"e42", true},
        {"zz", true},  // under three bytes: cannot be told
        {"", true},
        {"zzz", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filter.mayContain(c.needle), c.may) << c.needle;
    EXPECT_LE(filter.bytes(), 128U * 1024);
}

// A filter of many texts added one by one holds each of them, and no sequence that would run
// from one text into the next.
TEST(TrigramFilterTest, TextsAddedOneByOne)
{
    auto filter = TrigramFilter::ofBits(100);
    EXPECT_EQ(filter.bytes(), 512U / 8);
    for (const char* text : {"invoice42", "customer review", "caf\u00E9"})
        filter.add(SearchFold::fold(text));
    struct Case {
        const char* needle;
        bool may;
    } cases[] = {
        {"invoice42", true}, {"voice", true},  {"customer review", true},
        {"caf\u00E9", true}, {"42cus", false},  // would run from one text into the next
        {"2cu", false},      {"ewc", false},   {"zzz", false},
        {"zz", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filter.mayContain(SearchFold::fold(c.needle)), c.may) << c.needle;
}

}
}
