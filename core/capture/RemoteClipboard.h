#pragma once
#include <string>
#include <vector>

namespace morvel {

// Items that arrive from another device, and the schedule on which the watcher re-reads the
// clipboard until an item's data can be read.
struct RemoteClipboard {
    static constexpr const char* markerType = "com.apple.is-remote-clipboard";
    static constexpr const char* sourceLabel = "Nearby Device";
    static constexpr int maxAttempts = 12;  // re-reads of a local item

    static bool isRemote(const std::vector<std::string>& types);
    // Re-reads allowed: 24 for a remote item, 12 for a local one.
    static int maxAttemptsFor(bool remote);
    // Seconds to wait before re-read `beforeAttempt` (numbered from 1).
    static double delay(int beforeAttempt, bool remote);
    // The sum of the delays of every allowed re-read, in seconds.
    static double totalWindow(bool remote);
};

}
