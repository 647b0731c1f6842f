/*
 * Checks that pinboards whose names differ only in case, outer white space or Unicode form are
 * reduced to one. `groupKey` decides which belong together; `resolve` keeps the one with the
 * earliest date and returns a merge tombstone for each of the others, followed by the live clips
 * that pointed at them, now pointing at the survivor.
 */
#include "core/sync/SyncPinboards.h"

#include "SyncTestRecords.h"

#include <gtest/gtest.h>

using namespace morvel;
using namespace morvel::test;

namespace {

SyncRecord onBoard(std::string id, std::string board, double at = 3, std::string by = "C")
{
    return record(std::move(id), SyncRecordType::clip, {{"pinboardID", str(std::move(board)), at, by}});
}

SyncRecord dropped(SyncRecord board, double at)
{
    board.deletion = SyncDeletion{at, "merge", SyncDeletionReason::merge};
    return board;
}

}

TEST(SyncPinboardsTest, Normalized)
{
    EXPECT_EQ(SyncPinboards::normalized(" \tWORK\n\u2029"), "work");
    // The sharp s stays, as names are mapped to lower case; full case folding would turn it into
    // ss and group more names together.
    EXPECT_EQ(SyncPinboards::normalized("Stra\u00dfe"), "stra\u00dfe");
    EXPECT_EQ(SyncPinboards::normalized("\u0130"), "i\u0307");  // locale-free full mapping
    EXPECT_EQ(SyncPinboards::groupKey("Caf\u00e9"), SyncPinboards::groupKey("cafe\u0301 "));
    EXPECT_NE(SyncPinboards::groupKey("my work"), SyncPinboards::groupKey("my  work"));
    EXPECT_NE(SyncPinboards::groupKey("cafe"), SyncPinboards::groupKey("caf\u00e9"));
}

TEST(SyncPinboardsTest, Resolve)
{
    const auto nine = pinboard("P9", "Work", 9 * 3600);
    const auto ten = pinboard("P10", " work\t", 10 * 3600);
    const auto undated = pinboard("P0", "WORK", std::nullopt);
    // In the first case both names become work and 9 * 3600 is the earlier date, so P10 goes, with
    // its own date as the deletion time. c1 and c3 move to P9 but keep their stamps, so a later
    // move by a user still wins the merge. Tombstones come in ranking order, not input order: ten
    // before undated.
    struct Case {
        const char* name;
        std::vector<SyncRecord> records;
        std::vector<SyncRecord> expected;
    } cases[] = {
        {"case and spaces: the later one goes, its clips follow",
         {ten, onBoard("c1", "P10"), nine, onBoard("c2", "P9"), onBoard("c3", "P10", 7, "Z")},
         {dropped(ten, 10 * 3600), onBoard("c1", "P9"), onBoard("c3", "P9", 7, "Z")}},
        {"equal dates: the larger id goes",
         {pinboard("B", "x", 5), pinboard("A", "X", 5)},
         {dropped(pinboard("B", "x", 5), 5)}},
        {"undated loses, at the distant past", {undated, ten}, {dropped(undated, SyncDates::distantPast)}},
        {"three of a kind", {undated, ten, nine}, {dropped(ten, 10 * 3600), dropped(undated, SyncDates::distantPast)}},
        {"white space only names are one group",
         {pinboard("A", " ", 1), pinboard("B", "\n", 2)},
         {dropped(pinboard("B", "\n", 2), 2)}},
        {"deleted pinboards and clips take no part",
         {nine, dropped(ten, 1), record("c", SyncRecordType::clip, {{"pinboardID", str("P10")}}, tomb(1, "A"))},
         {}},
        {"cleared pointer and survivor pointer untouched",
         {nine, ten, record("c", SyncRecordType::clip, {{"pinboardID", std::nullopt}}), onBoard("d", "P9")},
         {dropped(ten, 10 * 3600)}},
        {"name not a string", {nine, record("P1", SyncRecordType::pinboard, {{"name", SyncValue::fromInt(1)}})}, {}},
        {"only clips", {onBoard("a", "P"), onBoard("b", "P")}, {}},
        {"accents differ", {pinboard("A", "cafe", 1), pinboard("B", "caf\u00e9", 2)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncPinboards::resolve(c.records), c.expected);
    }
}
