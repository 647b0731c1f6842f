/*
 * Checks three sets of rules that decide over sync records without changing them: which records
 * sync under a scope, which clips are trimmed beyond a limit, and which copies count as echoes.
 * They share the test record helpers and otherwise stand apart, each getting its limit, scope or
 * current time as an argument. Much of the input sits right at a boundary, such as an empty
 * pinboard id, equal dates or an age of exactly 900 seconds.
 */
#include "core/sync/SyncScopeRule.h"
#include "core/sync/SyncTrim.h"
#include "core/sync/UniversalClipboardSync.h"

#include "SyncTestRecords.h"

#include <gtest/gtest.h>

#include <limits>

using namespace morvel;
using namespace morvel::test;

TEST(SyncScopeRuleTest, WhatSyncs)
{
    // An empty pinboard id is a value and counts as pinned, while a cleared one does not. Testing
    // the string for emptiness instead of presence would mix up the two.
    const auto pinned = record("C", SyncRecordType::clip, {{"pinboardID", str("")}});
    const auto unpinned = record("C", SyncRecordType::clip, {{"pinboardID", std::nullopt}});
    const auto secret = record("C", SyncRecordType::clip, {{"pinboardID", str("P")}, {"isSensitive", flag(true)}});
    const auto board = record("P", SyncRecordType::pinboard, {});
    // The record is held by reference, so the records named in the table have to be declared
    // before it and outlive it.
    struct Case {
        const char* name;
        const SyncRecord& record;
        SyncScope scope;
        bool syncSensitive;
        bool syncs;
    } cases[] = {
        {"pinboard, pinboards only", board, SyncScope::pinboardsOnly, false, true},
        {"pinboard, everything", board, SyncScope::everything, false, true},
        {"empty pinboard id counts", pinned, SyncScope::pinboardsOnly, false, true},
        {"cleared pinboard id", unpinned, SyncScope::pinboardsOnly, true, false},
        {"unpinned, everything", unpinned, SyncScope::everything, false, true},
        {"sensitive, not synced", secret, SyncScope::everything, false, false},
        {"sensitive, synced", secret, SyncScope::pinboardsOnly, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncScopeRule::syncs(c.record, c.scope, c.syncSensitive), c.syncs);
    }
    // The names are matched exactly, including case, and an unknown name gives nullopt instead of
    // some default scope.
    EXPECT_EQ(SyncScopes::fromString("everything"), SyncScope::everything);
    EXPECT_EQ(SyncScopes::fromString("pinboardsOnly"), SyncScope::pinboardsOnly);
    EXPECT_EQ(SyncScopes::fromString("Everything"), std::nullopt);
}

TEST(SyncTrimTest, IdsToTrim)
{
    // Most recently used first: E (pinned), D (pinned), C, B, A; then a clip without a date.
    const std::vector<SyncRecord> records{
        record("A", SyncRecordType::clip, {{"lastUsedAt", date(10)}}),
        record("B", SyncRecordType::clip, {{"lastUsedAt", date(20)}}),
        record("C", SyncRecordType::clip, {{"lastUsedAt", date(30)}}),
        record("D", SyncRecordType::clip, {{"lastUsedAt", date(40)}, {"pinboardID", str("P")}}),
        record("E", SyncRecordType::clip, {{"lastUsedAt", date(50)}, {"pinboardID", str("P")}}),
        record("F", SyncRecordType::clip, {{"lastUsedAt", str("never")}}),
        record("G", SyncRecordType::clip, {{"lastUsedAt", date(5)}}, tomb(1, "A")),
        record("H", SyncRecordType::pinboard, {{"lastUsedAt", date(1)}}),
        record("0", SyncRecordType::clip, {{"lastUsedAt", date(20)}}),  // ties with B; the smaller id first
    };
    // No limit at all is different from a limit of 0, which trims every unpinned live clip.
    EXPECT_EQ(SyncTrim::idsToTrim(records, std::nullopt), std::vector<std::string>{});
    // Pinned clips are neither trimmed nor counted. The unpinned order is C, 0, B, A, F, so a
    // limit of 2 keeps C and 0; if E and D used up the limit, C and 0 would be listed too. F has a
    // string for its date and sorts last, while the deleted G and the pinboard H do not appear.
    EXPECT_EQ(SyncTrim::idsToTrim(records, 2), (std::vector<std::string>{"B", "A", "F"}));
    EXPECT_EQ(SyncTrim::idsToTrim(records, 0), (std::vector<std::string>{"C", "0", "B", "A", "F"}));
    // Negative limits act as 0. The extreme values catch arithmetic or a conversion to an unsigned
    // size that would turn a negative limit into a huge one.
    EXPECT_EQ(SyncTrim::idsToTrim(records, -3), SyncTrim::idsToTrim(records, 0));
    EXPECT_EQ(SyncTrim::idsToTrim(records, std::numeric_limits<std::int64_t>::min()), SyncTrim::idsToTrim(records, 0));
    EXPECT_EQ(SyncTrim::idsToTrim(records, std::numeric_limits<std::int64_t>::max()), std::vector<std::string>{});
    EXPECT_EQ(SyncTrim::idsToTrim(records, 100), std::vector<std::string>{});
}

TEST(UniversalClipboardSyncTest, EchoRules)
{
    const double now = 10000;
    // The hash doubles as the record id, which keeps the records distinct and lets the expected
    // set be read straight from the table.
    const auto deleted = [](const char* hash, double at, SyncDeletionReason reason) {
        return record(hash, SyncRecordType::clip, {{"contentHash", str(hash)}}, tomb(at, "A", reason));
    };
    // The window is open at its old end: with now at 10000, a deletion at 9101 counts and one at
    // 9100 does not. A deletion in the future still counts, which covers a clock that runs ahead.
    // Trims, merges and scope changes are left out because the user did not delete those clips,
    // and the pinboard is left out by its type.
    const std::vector<SyncRecord> records{
        deleted("h899", now - 899, SyncDeletionReason::user),
        deleted("h900", now - 900, SyncDeletionReason::user),
        deleted("future", now + 50, SyncDeletionReason::user),
        deleted("trimmed", now - 1, SyncDeletionReason::trim),
        deleted("merged", now - 1, SyncDeletionReason::merge),
        deleted("left", now - 1, SyncDeletionReason::leftScope),
        record("live", SyncRecordType::clip, {{"contentHash", str("live")}}),
        record("board", SyncRecordType::pinboard, {{"contentHash", str("board")}}, tomb(now, "A")),
    };
    const auto hashes = UniversalClipboardSync::recentlyDeletedHashes(records, now);
    EXPECT_EQ(hashes, (std::set<std::string>{"h899", "future"}));
    // Dropping a copy takes both the flag and a hash in the set. Either one alone lets the copy
    // through.
    EXPECT_TRUE(UniversalClipboardSync::dropsCopy("h899", true, hashes));
    EXPECT_FALSE(UniversalClipboardSync::dropsCopy("h899", false, hashes));
    EXPECT_FALSE(UniversalClipboardSync::dropsCopy("h900", true, hashes));
    EXPECT_TRUE(UniversalClipboardSync::isEcho(true, true));
    EXPECT_FALSE(UniversalClipboardSync::isEcho(true, false));
    EXPECT_FALSE(UniversalClipboardSync::isEcho(false, true));
}
