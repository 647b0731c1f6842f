#pragma once
#include "core/updates/UpdateItem.h"

#include <optional>
#include <string_view>
#include <vector>

namespace morvel {

// The update feed, read only after its signature has been checked. Its form is described in
// app/settings/updates/README.md. A feed with any malformed part is refused whole: it was signed
// as it is, so a bad item is the publisher's mistake, not something to guess around.
struct UpdateFeed {
    long long serial = 0;  // rises with every published feed; an older one than seen is a replay
    std::vector<UpdateItem> items;

    static std::optional<UpdateFeed> parse(std::string_view json);
    // The newest item newer than the running version and build; none when there is none.
    std::optional<UpdateItem> offer(std::string_view runningVersion, long long runningBuild) const;
    // A feed older than the newest one seen before is refused, so an old feed cannot hide an update.
    static bool isStale(long long serial, std::optional<long long> newestSeen);

    bool operator==(const UpdateFeed&) const = default;
};

}
