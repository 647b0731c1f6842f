/*
 * Recognises an item from another device by its marker type and spaces out the re-reads of the
 * clipboard, quick ones first and slower ones after.
 */
#include "core/capture/RemoteClipboard.h"

#include <algorithm>

namespace morvel {

bool RemoteClipboard::isRemote(const std::vector<std::string>& types)
{
    return std::find(types.begin(), types.end(), markerType) != types.end();
}

int RemoteClipboard::maxAttemptsFor(bool remote) { return remote ? 24 : maxAttempts; }

double RemoteClipboard::delay(int beforeAttempt, bool remote)
{
    if (remote) {
        if (beforeAttempt < 2)
            return 0.4;
        return beforeAttempt <= 8 ? 0.6 : 1.5;
    }
    return beforeAttempt <= 6 ? 0.2 : 1.5;
}

// Remote: 0.4 + 7 × 0.6 + 16 × 1.5 = 28.6 seconds. Local: 6 × 0.2 + 6 × 1.5 = 10.2 seconds.
double RemoteClipboard::totalWindow(bool remote)
{
    double total = 0;
    for (int k = 1; k <= maxAttemptsFor(remote); ++k)
        total += delay(k, remote);
    return total;
}

}
