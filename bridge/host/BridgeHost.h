#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "core/bridge/BridgeProtocol.h"

namespace morvel {

// The two ways the host moves frames. Each returns when its stream ends or fails (end of
// stream, a read or write error, an oversized length, a request the application stops
// taking, as `appStall` says); the host then ends.
struct BridgeHost {
    // A request the application takes no byte of for this long ends the host; once the browser
    // has closed its side, for the shorter time.
    static constexpr std::chrono::seconds appStall{30};
    static constexpr std::chrono::seconds appStallAfterBrowser{1};

    // Browser to application: each request annotated with the browser, then re-framed.
    static void relayRequests(int browserIn, int appSocket,
                              const std::optional<BridgeProtocol::BrowserIdentity>& browser);
    // Application to browser: every frame passed on whole, never parsed.
    static void relayReplies(int appSocket, int browserOut);
    // No application: every request answered with "app-not-running".
    static void answerAlone(int browserIn, int browserOut);

    // The browser whose program is this process's parent; nothing for any other parent.
    static std::optional<BridgeProtocol::BrowserIdentity> callingBrowser();
    // The application's socket for this user, from HOME and XDG_DATA_HOME.
    static std::optional<std::string> socketPath();
    // The installed application beside the host program.
    static std::string applicationPath();
};

}
