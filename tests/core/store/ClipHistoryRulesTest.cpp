/*
 * Checks four rules of the clip history on plain values: which content is blocked after a
 * deletion, what a repeated copy does, which entries go when the list is trimmed, and which go
 * when it is cleared. DeletedClipGuard carries state from call to call, so its test replays
 * sequences of events; the other three are static functions tested by value. Trimming and clearing
 * take one flag per position and answer with positions in that same list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/store/DeletedClipGuard.h"
#include "core/store/DuplicateClipPolicy.h"
#include "core/store/HistoryClearPolicy.h"
#include "core/store/HistoryTrimPolicy.h"

using namespace morvel;

namespace {

// Different n give different ids, as they end in different bytes.
Uuid id(std::uint8_t n)
{
    Uuid uuid;
    uuid.bytes[15] = n;
    return uuid;
}

}

TEST(DeletedClipGuardTest, EventSequences)
{
    const Uuid a = id(1), b = id(2), c = id(3);
    // A removal blocks the latest capture, and only if its id is among the removed: after
    // capturing A then B, deleting A blocks nothing. A capture with another fingerprint or our own
    // paste lifts the block, while capturing the same content again keeps it. The fingerprint is
    // read only for 'c' and the removed set only for 'r'.
    struct Step {
        char event;
        Uuid id;
        const char* fingerprint;
        std::set<Uuid> removed;
    };
    // 'c' captured, 'r' removed, 'p' our own paste. After the steps, which fingerprints are blocked.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> blocked;
    } cases[] = {
        {"nothing happened", {}, {}},
        {"capture A, delete A", {{'c', a, "A", {}}, {'r', {}, "", {a}}}, {"A"}},
        {"then capture B", {{'c', a, "A", {}}, {'r', {}, "", {a}}, {'c', b, "B", {}}}, {}},
        {"capture A, capture B, delete A", {{'c', a, "A", {}}, {'c', b, "B", {}}, {'r', {}, "", {a}}}, {}},
        {"then our own paste", {{'c', a, "A", {}}, {'r', {}, "", {a}}, {'p', {}, "", {}}}, {}},
        {"same content captured again", {{'c', a, "A", {}}, {'r', {}, "", {a}}, {'c', c, "A", {}}}, {"A"}},
        {"a clear deleting several", {{'c', b, "B", {}}, {'r', {}, "", {a, b, c}}}, {"B"}},
        {"deleting another clip keeps the block", {{'c', a, "A", {}}, {'r', {}, "", {a}}, {'r', {}, "", {b}}}, {"A"}},
        {"a later block replaces the earlier",
         {{'c', a, "A", {}}, {'r', {}, "", {a}}, {'c', a, "A", {}}, {'c', b, "B", {}}, {'r', {}, "", {b}}},
         {"B"}},
        {"the block on A outlives a re-capture of A that is deleted again",
         {{'c', a, "A", {}}, {'r', {}, "", {a}}, {'c', c, "A", {}}, {'r', {}, "", {c}}},
         {"A"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        DeletedClipGuard guard;
        for (const auto& step : test.steps) {
            if (step.event == 'c')
                guard.captured(step.id, step.fingerprint);
            else if (step.event == 'r')
                guard.removed(step.removed);
            else
                guard.clipboardTakenByMorvel();
        }
        // Both are asked each time, so a block that stayed on the earlier fingerprint fails as
        // well as a missing one.
        for (const char* fingerprint : {"A", "B"}) {
            const bool expected =
                std::find(test.blocked.begin(), test.blocked.end(), fingerprint) != test.blocked.end();
            EXPECT_EQ(guard.blocks(fingerprint), expected) << fingerprint;
        }
    }
}

TEST(DuplicateClipPolicyTest, OutcomeAndSameText)
{
    using Outcome = DuplicateClipPolicy::Outcome;
    // The argument is the position of the matching entry: none means a new entry, 0 is already the
    // newest, and 3 has to move up.
    EXPECT_EQ(DuplicateClipPolicy::outcome(std::nullopt), Outcome::newEntry());
    EXPECT_EQ(DuplicateClipPolicy::outcome(0), Outcome::alreadyNewest());
    EXPECT_EQ(DuplicateClipPolicy::outcome(3), Outcome::moveToTop(3));
    // Makes sure that the position takes part in the comparison; without that, the check above
    // would pass for a wrong one.
    EXPECT_NE(DuplicateClipPolicy::outcome(3), Outcome::moveToTop(2));

    // Whitespace at the ends is ignored, U+00A0 included, but case and inner spacing count.
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"hello", "hello", true},
        {"hello\n", "hello", true},
        {"  hello", "hello\u00a0", true},
        {"caf\u00e9", "cafe\u0301", true},  // canonical equivalence
        {" caf\u00e9\n", "cafe\u0301", true},
        {"Hello", "hello", false},
        {"hello  world", "hello world", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "|" + c.b);
        EXPECT_EQ(DuplicateClipPolicy::sameText(c.a, c.b), c.same);
    }
}

TEST(DuplicateClipPolicyTest, AgoPhrases)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Counts are rounded down and a unit starts exactly at its length: 119 s is 1 minute, 120 s is
    // 2. A month is 30 days and a year 365, so 31535999 s is still 12 months. NaN and negative
    // spans read as a moment ago.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {59.9, "a moment ago"},        {-5, "a moment ago"},     {nan, "a moment ago"},    {-inf, "a moment ago"},
        {60, "1 minute ago"},          {119, "1 minute ago"},    {120, "2 minutes ago"},   {3599, "59 minutes ago"},
        {3600, "1 hour ago"},          {86399, "23 hours ago"},  {86400, "1 day ago"},     {604799, "6 days ago"},
        {604800, "1 week ago"},        {2591999, "4 weeks ago"}, {2592000, "1 month ago"}, {31535999, "12 months ago"},
        {31536000, "over a year ago"}, {inf, "over a year ago"},
    };
    const double base = 700000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DuplicateClipPolicy::ago(base, base + c.seconds), c.text);
    }
    EXPECT_EQ(DuplicateClipPolicy::message(base, base + 300), "Already copied 5 minutes ago");
}

TEST(HistoryTrimPolicyTest, ProtectedEntriesNeitherGoNorCount)
{
    // With the second of four entries protected and a limit of 2, positions 0 and 2 fill the
    // limit, 1 is passed over and 3 is dropped. A negative limit acts as 0.
    struct Case {
        std::vector<bool> isProtected;
        int maxItems;
        std::vector<int> dropped;
    } cases[] = {
        {{false, true, false, false}, 2, {3}},
        {{true, true, true}, 0, {}},
        {{}, 5, {}},
        {{false, false, true, false, true, false}, 2, {3, 5}},
        {{false, true, false}, 0, {0, 2}},
        {{false, false}, -1, {0, 1}},
        {{false, false, false}, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.isProtected) + " max " + std::to_string(c.maxItems));
        EXPECT_EQ(HistoryTrimPolicy::indicesToDrop(c.isProtected, c.maxItems), c.dropped);
    }
}

TEST(HistoryClearPolicyTest, PinnedEntriesStayUnlessIncluded)
{
    const std::vector<bool> pinned{false, true, false};
    EXPECT_EQ(HistoryClearPolicy::indicesToClear(pinned, false), (std::vector<int>{0, 2}));
    EXPECT_EQ(HistoryClearPolicy::indicesToClear(pinned, true), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(HistoryClearPolicy::pinnedCount(pinned), 1);
    EXPECT_TRUE(HistoryClearPolicy::indicesToClear({}, true).empty());
}
