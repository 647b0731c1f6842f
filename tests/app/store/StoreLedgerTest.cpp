#include "app/store/StoreLedger.h"

#include <gtest/gtest.h>

namespace morvel::testing {
namespace {

// Skips add up over several writes; the one change the watcher sees spends them all and lets a
// deleted clip's content be taken again (the clipboard now holds Morvel's write, not that content).
TEST(StoreLedgerTest, OneSeenChangeSpendsEveryPendingSkip)
{
    StoreLedger ledger;
    const Uuid clip = Uuid::random();
    ledger.captured(clip, "fp");
    ledger.removedByUser({clip});
    ledger.skipNextWrites(1);
    ledger.skipNextWrites(2);
    EXPECT_EQ(ledger.pendingSkips(), 3);
    EXPECT_TRUE(ledger.wasDeletedHere("fp"));

    ledger.clipboardTakenByMorvel();
    EXPECT_EQ(ledger.pendingSkips(), 0);
    EXPECT_FALSE(ledger.wasDeletedHere("fp"));
}

// Which removals hold the copied content back and which reasons sync is handed.
TEST(StoreLedgerTest, RemovalsNoteTheirReasonAndOnlyTheUsersHoldTheContentBack)
{
    struct Case {
        const char* name;
        void (StoreLedger::*remove)(const std::set<Uuid>&);
        SyncDeletionReason reason;
        bool heldBack;
    } cases[] = {
        {"removed by the user", &StoreLedger::removedByUser, SyncDeletionReason::user, true},
        {"trimmed by the history limit", &StoreLedger::trimmed, SyncDeletionReason::trim, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreLedger ledger;
        const Uuid copied = Uuid::random();
        const Uuid older = Uuid::random();
        ledger.captured(copied, "fp");
        (ledger.*c.remove)({copied, older});
        EXPECT_EQ(ledger.wasDeletedHere("fp"), c.heldBack);
        EXPECT_FALSE(ledger.wasDeletedHere("other"));

        const std::map<Uuid, SyncDeletionReason> expected{{copied, c.reason}, {older, c.reason}};
        EXPECT_EQ(ledger.removalReasons(), expected);
        EXPECT_EQ(ledger.takeRemovalReasons(), expected);
        EXPECT_TRUE(ledger.removalReasons().empty()) << "taken reasons are not sent twice";
    }
}

}
}
