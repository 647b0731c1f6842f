#include "core/sync/SyncStatusLine.h"

#include <gtest/gtest.h>

using namespace morvel;

TEST(SyncStatusLineTest, ThePanesStatusRow)
{
    struct Case {
        bool enabled;
        int pending;
        bool canReach;
        std::optional<std::string> cloud;
        const char* expected;
    } cases[] = {
        {false, 7, true, "Paused: iCloud storage is full", "Off"},
        {true, 3, false, std::nullopt, "This build can't reach iCloud \u00B7 3 changes kept on this Mac"},
        {true, 1, false, std::nullopt, "This build can't reach iCloud \u00B7 1 change kept on this Mac"},
        {true, 0, false, std::nullopt, "This build can't reach iCloud \u00B7 0 changes kept on this Mac"},
        {true, 5, true, "Paused: iCloud storage is full", "Paused: iCloud storage is full"},
        {true, 5, true, "Waiting: iCloud isn't set up for Morvel yet", "Waiting: iCloud isn't set up for Morvel yet"},
        {true, 0, true, "Morvel's iCloud data was deleted", "Morvel's iCloud data was deleted"},
        {true, 2, true, "Signed in to iCloud", "Syncing 2 changes\u2026"},
        {true, 0, true, "Signed in to iCloud", "Up to date"},
        {true, 1, true, std::nullopt, "Syncing 1 change\u2026"},
        {true, 12, true, "paused lower case", "Syncing 12 changes\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(SyncStatusLine::text(c.enabled, c.pending, c.canReach, c.cloud), c.expected);
    }
}
