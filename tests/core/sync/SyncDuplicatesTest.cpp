/*
 * Checks how clips that share a contentHash are reduced to one. `keeps` ranks two records;
 * `resolve` applies that ranking inside each group and returns corrections: the keeper when it
 * takes over a field, and each loser with a merge tombstone. A field taken over keeps the stamp it
 * had on its source record. The last test feeds the corrections back through SyncMerge and expects
 * nothing more to resolve.
 */
#include "core/sync/SyncDuplicates.h"

#include "core/sync/SyncMerge.h"

#include "SyncTestRecords.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace morvel;
using namespace morvel::test;

namespace {

SyncRecord with(SyncRecord r, const F& f)
{
    r.set(f.name, f.value, f.at, f.by);
    return r;
}

// Builds the tombstone `resolve` must produce. Its time is the loser's own capture date, or
// distantPast without one, and not the clock, so two devices that resolve the same group write
// equal tombstones. The fields stay as they were.
SyncRecord merged(SyncRecord loser)
{
    const double* captured = loser.dateValue("capturedAt");
    loser.deletion = SyncDeletion{captured ? *captured : SyncDates::distantPast, "merge", SyncDeletionReason::merge};
    return loser;
}

}

// The ranking goes by origin, then capture date, then id. The local clip captured at 50 beats the
// universal clipboard one captured at 10, so origin comes before date; without origins B at 1
// beats A at 2, so date comes before id.
TEST(SyncDuplicatesTest, Keeper)
{
    const auto local = clip("L", "h", 50);
    const auto remote = clip("U", "h", 10, "universalClipboard");
    const auto noOrigin = [](SyncRecord r) {
        r.fields.erase("origin");
        return r;
    };
    const auto noDate = [](SyncRecord r) {
        r.fields.erase("capturedAt");
        return r;
    };
    struct Case {
        const char* name;
        SyncRecord a, b;
        bool keepsA;
    } cases[] = {
        {"local beats an earlier universal clipboard copy", local, remote, true},
        {"universal clipboard loses", remote, local, false},
        {"no origins: earlier capture", noOrigin(clip("B", "h", 1)), noOrigin(clip("A", "h", 2)), true},
        {"odd origin string is not local", clip("A", "h", 1, "Local"), clip("B", "h", 2, "remote"), true},
        {"undated loses to any date", noDate(clip("A", "h", 0)), clip("B", "h", 1e9), false},
        {"equal dates: smaller id", clip("A", "h", 5), clip("B", "h", 5), true},
        {"same id: neither", clip("A", "h", 5), clip("A", "h", 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncDuplicates::keeps(c.a, c.b), c.keepsA);
    }
}

TEST(SyncDuplicatesTest, CarriedFields)
{
    const auto keeper = clip("K", "h", 1);
    const auto loser = clip("L", "h", 2);
    // Each carried field has its own rule. For lastUsedAt the date 8 stamped 1 beats 5 stamped 9
    // and keeps stamp 1; for isSensitive a true stamped 1 beats a false stamped 9. On an exact tie
    // the first record of the input wins, so L's Q replaces the keeper's own P. The last case adds
    // a note because its flag alone would change nothing on K, and an unchanged keeper is left out
    // of the result.
    struct Case {
        const char* name;
        std::vector<SyncRecord> group;  // input order
        std::vector<F> keeperGets;      // fields expected on the keeper after resolve
    } cases[] = {
        {"latest last use wins over a newer stamp",
         {with(keeper, {"lastUsedAt", date(5), 9, "A"}), with(loser, {"lastUsedAt", date(8), 1, "A"})},
         {{"lastUsedAt", date(8), 1, "A"}}},
        {"equal last use: later stamp",
         {with(keeper, {"lastUsedAt", date(5), 1, "B"}), with(loser, {"lastUsedAt", date(5), 2, "A"})},
         {{"lastUsedAt", date(5), 2, "A"}}},
        {"equal last use and time: greater device",
         {with(keeper, {"lastUsedAt", date(5), 1, "A"}), with(loser, {"lastUsedAt", date(5), 1, "B"})},
         {{"lastUsedAt", date(5), 1, "B"}}},
        {"exact tie: first in input order",
         {with(loser, {"pinboardID", str("Q"), 1, "A"}), with(keeper, {"pinboardID", str("P"), 1, "A"})},
         {{"pinboardID", str("Q"), 1, "A"}}},
        {"newer clear beats older pin",
         {with(keeper, {"pinboardID", str("P"), 1, "A"}), with(loser, {"pinboardID", std::nullopt, 2, "A"})},
         {{"pinboardID", std::nullopt, 2, "A"}}},
        {"older note beats newer empty note",
         {with(keeper, {"note", str(""), 9, "A"}), with(loser, {"note", str("keep me"), 1, "A"})},
         {{"note", str("keep me"), 1, "A"}}},
        {"sensitive if any duplicate is",
         {with(keeper, {"isSensitive", flag(false), 9, "A"}), with(loser, {"isSensitive", flag(true), 1, "B"})},
         {{"isSensitive", flag(true), 1, "B"}}},
        {"sensitive at equal times: following wins unless current device is greater",
         {with(loser, {"isSensitive", flag(true), 1, "B"}), with(keeper, {"isSensitive", flag(true), 1, "A"})},
         {{"isSensitive", flag(true), 1, "B"}}},
        {"sensitive with equal devices: following wins",
         {with(keeper, {"isSensitive", flag(true), 1, "A"}),
          with(with(loser, {"isSensitive", flag(true), 1, "A"}), {"note", str("x"), 1, "A"})},
         {{"isSensitive", flag(true), 1, "A"}, {"note", str("x"), 1, "A"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = SyncDuplicates::resolve(c.group);
        // The keeper is present only when it needs a correction, so it is looked up by id. The
        // assertion guards the dereference below; if it fails, the whole test ends, not just this
        // case.
        const auto keeperOut = std::find_if(result.begin(), result.end(), [](const auto& r) { return r.id == "K"; });
        ASSERT_NE(keeperOut, result.end());
        for (const auto& f : c.keeperGets)
            EXPECT_EQ(keeperOut->fields.at(f.name), (SyncField{f.value, f.at, f.by})) << f.name;
        // Each group holds two records, so a loser that is not at index 0 is at index 1. Its
        // tombstone is expected last in the result.
        const auto& inputLoser = c.group[0].id == "L" ? c.group[0] : c.group[1];
        EXPECT_EQ(result.back(), merged(inputLoser));
    }
}

TEST(SyncDuplicatesTest, Groups)
{
    const auto keeper = clip("K", "h", 1);
    const auto undatedLoser = [] {
        SyncRecord r = clip("Z", "h", 0);
        r.fields.erase("capturedAt");
        return r;
    }();
    // Candidates only: live clips with a string fingerprint.
    EXPECT_EQ(SyncDuplicates::resolve({keeper, clip("D", "h", 2)}), std::vector<SyncRecord>{merged(clip("D", "h", 2))});
    EXPECT_TRUE(SyncDuplicates::resolve({keeper, with(clip("D", "h", 2), {"contentHash", std::nullopt})}).empty());
    EXPECT_TRUE(
        SyncDuplicates::resolve({keeper, record("P", SyncRecordType::pinboard, {{"contentHash", str("h")}})}).empty());
    EXPECT_TRUE(SyncDuplicates::resolve({keeper,
                                         [] {
                                             auto r = clip("D", "h", 2);
                                             r.deletion = tomb(1, "A");
                                             return r;
                                         }()})
                    .empty());
    EXPECT_TRUE(SyncDuplicates::resolve({keeper, clip("D", "other", 2)}).empty());
    EXPECT_EQ(SyncDuplicates::resolve({clip("E1", "", 1), clip("E2", "", 2)}),
              std::vector<SyncRecord>{merged(clip("E2", "", 2))});
    EXPECT_EQ(SyncDuplicates::resolve({undatedLoser, keeper}), std::vector<SyncRecord>{merged(undatedLoser)});

    // The same keeper and tombstones whatever the input order; resolving the stored result again is quiet.
    std::vector<SyncRecord> records{with(clip("B", "h", 3), {"note", str("b"), 5, "A"}), clip("A", "h", 4, "remote"),
                                    with(clip("C", "h", 2), {"lastUsedAt", date(9), 1, "A"}), clip("X", "g", 1),
                                    clip("Y", "g", 1)};
    // C, captured at 2, is the earliest of the h clips and takes B's note; A and B go. X and Y tie
    // on date, so the smaller id X stays. No carried field ties with different values, which would
    // make the outcome depend on input order.
    const auto expected = SyncDuplicates::resolve(records);
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.id > b.id; });
    EXPECT_EQ(SyncDuplicates::resolve(records), expected);
    // The correction goes second because SyncMerge gives a full tie to its second argument. Once
    // merged, the losers are deleted and no longer candidates, and C already holds the note, so
    // the second pass has nothing to return.
    for (auto& r : records)
        for (const auto& correction : expected)
            if (correction.id == r.id)
                r = SyncMerge::merge(r, correction);
    EXPECT_TRUE(SyncDuplicates::resolve(records).empty());
}
