#include "app/store/TextDuplicateIndex.h"
#include "core/store/DuplicateClipPolicy.h"

#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

// Every pair the duplicate rule calls the same text is found by the index; the index may name
// more (the store compares them), but for these texts it names exactly the same ones.
TEST(TextDuplicateIndexTest, FindsWhatTheDuplicateRuleFinds)
{
    const char* stored[] = {"Cafe\u0301", "  padded\n", "plain", "A\u030A ring ", "\u2000space quad", "ol der"};
    const char* copied[] = {"Caf\u00E9", "padded", "plain ",     "\u00C5 ring", "\u2002space quad", "older",
                            "Cafe",      "PLAIN",  "\tpadded\t", "\u212B ring", "space quad",       " "};
    TextDuplicateIndex index;
    std::vector<Uuid> ids;
    for (const char* text : stored) {
        ids.push_back(Uuid::random());
        index.add(ids.back(), text);
    }
    for (const char* text : copied) {
        SCOPED_TRACE(text);
        std::set<Uuid> expected;
        for (std::size_t i = 0; i < std::size(stored); ++i)
            if (DuplicateClipPolicy::sameText(stored[i], text))
                expected.insert(ids[i]);
        EXPECT_EQ(index.candidates(text), expected);
    }
}

// Batches merged in (sorted where they were read, in any order, interleaving with what is in,
// empty, or holding texts already stored under other clips) name the same clips as adding each
// text on its own.
TEST(TextDuplicateIndexTest, MergedBatchesNameWhatAddedTextsName)
{
    std::vector<std::pair<Uuid, std::string>> clips;
    for (int i = 0; i < 60; ++i)
        clips.emplace_back(Uuid::random(), (i % 7 == 0 ? " text " : "text ") + std::to_string(i % 45));
    const std::vector<std::pair<std::size_t, std::size_t>> batches = {{0, 10}, {40, 60}, {10, 10}, {10, 40}};
    TextDuplicateIndex added, merged;
    for (const auto& [id, text] : clips)
        added.add(id, text);
    for (const auto& [from, to] : batches) {
        TextDuplicateIndex::Entries entries;
        for (std::size_t i = from; i < to; ++i)
            TextDuplicateIndex::append(entries, clips[i].first, TextDuplicateIndex::keys(clips[i].second));
        TextDuplicateIndex::sort(entries);
        merged.merge(entries);
    }
    EXPECT_EQ(merged.size(), added.size());
    for (const auto& [id, text] : clips) {
        SCOPED_TRACE(text);
        EXPECT_EQ(merged.candidates(text), added.candidates(text));
        EXPECT_TRUE(merged.candidates(text).contains(id));
    }
    merged.remove(clips[3].first, clips[3].second);
    EXPECT_FALSE(merged.candidates(clips[3].second).contains(clips[3].first));
}

TEST(TextDuplicateIndexTest, RemovingForgetsOnlyThatClip)
{
    TextDuplicateIndex index;
    const Uuid a = Uuid::random(), b = Uuid::random();
    index.add(a, " same ");
    index.add(b, "same");
    index.remove(a, " same ");
    EXPECT_EQ(index.candidates("same"), std::set<Uuid>{b});
    index.remove(b, "same");
    EXPECT_TRUE(index.candidates("same").empty());
    EXPECT_EQ(index.size(), 0u);
    index.add(a, "x");
    index.clear();
    EXPECT_TRUE(index.candidates("x").empty());
}

}
}
