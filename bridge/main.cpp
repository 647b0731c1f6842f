// morvel-bridge: the native-messaging host a Chromium-family browser starts for our extension.
// It relays frames between the browser (standard input and output) and the application's
// socket, adds the browser's identity to each request, starts the application when it does not
// answer, and answers "app-not-running" itself when it cannot be reached. It ends when the browser
// closes its side, even with a request the application has not read. It writes nothing to
// standard error and always ends with status 0.
#include <csignal>
#include <thread>
#include <unistd.h>

#include "bridge/host/AppSocket.h"
#include "bridge/host/BridgeHost.h"

using namespace morvel;

int main()
{
    // Writing to a closed pipe or socket fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    const auto socketPath = BridgeHost::socketPath();
    const auto browser = BridgeHost::callingBrowser();
    std::optional<int> appSocket;
    if (socketPath) {
        appSocket = AppSocket::connect(*socketPath);
        if (!appSocket) {
            AppSocket::startDetached(BridgeHost::applicationPath());
            appSocket = AppSocket::waitFor(*socketPath, AppSocket::startWait, AppSocket::retryPause);
        }
    }

    if (!appSocket) {
        BridgeHost::answerAlone(STDIN_FILENO, STDOUT_FILENO);
        _exit(0);
    }
    // Whichever direction ends first ends the process; _exit leaves the other thread alone
    // rather than running static destructors under it.
    std::thread([fd = *appSocket] {
        BridgeHost::relayReplies(fd, STDOUT_FILENO);
        _exit(0);
    }).detach();
    BridgeHost::relayRequests(STDIN_FILENO, *appSocket, browser);
    _exit(0);
}
