/*
 * Picks one text by priority, with each early return hiding the states below it.
 */
#include "core/sync/SyncStatusLine.h"

namespace morvel {

std::string SyncStatusLine::text(bool syncEnabled, int pendingCount, bool canReachCloud,
                                 const std::optional<SyncCloudStatus>& cloudStatus)
{
    if (!syncEnabled)
        return "Off";
    // Zero gives "0 changes", which can appear only in the text for an unreachable server, as "Up
    // to date" covers it later.
    const std::string changes = pendingCount == 1 ? "1 change" : std::to_string(pendingCount) + " changes";
    if (!canReachCloud)
        return "This build can't reach a sync server \u00B7 " + changes + " kept on this computer";
    if (cloudStatus && cloudStatus->isShown())
        return cloudStatus->text;
    if (pendingCount == 0)
        return "Up to date";
    return "Syncing " + changes + "\u2026";
}

}
