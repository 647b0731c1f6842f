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
// empty, holding texts already stored under other clips, smaller and larger than those before,
// more batches than the index keeps apart), with copies added and clips removed between them,
// name the same clips as adding each text on its own.
TEST(TextDuplicateIndexTest, MergedBatchesNameWhatAddedTextsName)
{
    std::vector<std::pair<Uuid, std::string>> clips;
    for (int i = 0; i < 380; ++i)
        clips.emplace_back(Uuid::random(), (i % 7 == 0 ? " text " : "text ") + std::to_string(i % 45));
    std::vector<std::pair<std::size_t, std::size_t>> batches = {{0, 10},   {40, 60},   {10, 10},  {10, 40},
                                                                {60, 61},  {61, 62},   {62, 64},  {64, 65},
                                                                {65, 200}, {200, 201}, {201, 300}};
    for (std::size_t i = 300; i < 380; ++i)
        batches.emplace_back(i, i + 1);
    TextDuplicateIndex added, merged;
    std::set<std::pair<Uuid, std::string>> in;
    const auto expectSame = [&] {
        EXPECT_EQ(merged.size(), added.size());
        for (const auto& [id, text] : clips) {
            SCOPED_TRACE(text);
            EXPECT_EQ(merged.candidates(text), added.candidates(text));
            EXPECT_EQ(merged.candidates(text).contains(id), in.contains({id, text}));
        }
    };
    for (const auto& [from, to] : batches) {
        SCOPED_TRACE(from);
        TextDuplicateIndex::Entries entries;
        for (std::size_t i = from; i < to; ++i) {
            TextDuplicateIndex::append(entries, clips[i].first, TextDuplicateIndex::keys(clips[i].second));
            added.add(clips[i].first, clips[i].second);
            in.insert(clips[i]);
        }
        TextDuplicateIndex::sort(entries);
        merged.merge(entries);
        expectSame();
        const std::string again = clips[from].second;
        const auto& copy = clips.emplace_back(Uuid::random(), again);
        merged.add(copy.first, copy.second);
        added.add(copy.first, copy.second);
        in.insert(copy);
        const auto& gone = clips[from / 2];
        merged.remove(gone.first, gone.second);
        added.remove(gone.first, gone.second);
        in.erase(gone);
        expectSame();
    }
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
