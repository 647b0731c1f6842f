/*
 * Checks which sentence the sync status row shows when several states hold at once. Being switched
 * off comes first, then a build that can't reach a server, then a cloud status that is not mere
 * progress, and last the count of pending changes.
 */
#include "core/sync/SyncStatusLine.h"

#include <gtest/gtest.h>

using namespace morvel;

TEST(SyncStatusLineTest, ThePanesStatusRow)
{
    using Kind = SyncCloudStatus::Kind;
    const auto status = [](Kind kind, const char* text) { return std::optional(SyncCloudStatus{kind, text}); };
    // The first row sets a pause and 7 pending changes to show that "Off" hides both. The singular
    // is used for exactly 1, so 0 takes the plural. A progress status does not show its own text:
    // 2 pending changes give the syncing sentence and 0 gives "Up to date".
    struct Case {
        bool enabled;
        int pending;
        bool canReach;
        std::optional<SyncCloudStatus> cloud;
        const char* expected;
    } cases[] = {
        {false, 7, true, status(Kind::paused, "Paused: storage is full"), "Off"},
        {true, 3, false, std::nullopt, "This build can't reach a sync server \u00B7 3 changes kept on this computer"},
        {true, 1, false, std::nullopt, "This build can't reach a sync server \u00B7 1 change kept on this computer"},
        {true, 0, false, std::nullopt, "This build can't reach a sync server \u00B7 0 changes kept on this computer"},
        {true, 5, true, status(Kind::paused, "Paused: storage is full"), "Paused: storage is full"},
        {true, 5, true, status(Kind::waiting, "Waiting: not set up yet"), "Waiting: not set up yet"},
        {true, 0, true, status(Kind::zoneDeleted, "The data was deleted"), "The data was deleted"},
        {true, 0, true, status(Kind::unreadable, "2 records didn't open"), "2 records didn't open"},
        // The kind decides, not the words: a sentence of another wording or language is shown all the same.
        {true, 4, true, status(Kind::paused, "Angehalten: kein Server"), "Angehalten: kein Server"},
        {true, 2, true, status(Kind::progress, "Paused: looks like a pause"), "Syncing 2 changes\u2026"},
        {true, 0, true, status(Kind::progress, "Connected"), "Up to date"},
        {true, 1, true, std::nullopt, "Syncing 1 change\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(SyncStatusLine::text(c.enabled, c.pending, c.canReach, c.cloud), c.expected);
    }
}
