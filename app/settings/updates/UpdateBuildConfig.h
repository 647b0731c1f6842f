#pragma once
#include "app/settings/updates/UpdateFeedClient.h"

namespace morvel {

// The feed address, the feed's public keys and the running version, as this build was configured.
struct UpdateBuildConfig {
    static UpdateFeedConfig feedConfig();
    // The release date of this build, "yyyy-MM-dd" (empty: not set).
    static QString releaseStamp();
};

}
