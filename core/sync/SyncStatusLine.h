#pragma once
#include "core/sync/SyncCloudStatus.h"

#include <optional>
#include <string>

namespace morvel {

// The one status line of the sync settings pane, from the sync setting and the coordinator's state.
struct SyncStatusLine {
    static std::string text(bool syncEnabled, int pendingCount, bool canReachCloud,
                            const std::optional<SyncCloudStatus>& cloudStatus);
};

}
