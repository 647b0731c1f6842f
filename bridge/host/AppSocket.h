#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace morvel {

// The host's side of the application's bridge socket.
struct AppSocket {
    static constexpr std::chrono::milliseconds startWait{5000};
    static constexpr std::chrono::milliseconds retryPause{250};

    // One attempt; the descriptor when the application answers and runs as our own user.
    static std::optional<int> connect(const std::string& socketPath);
    // Starts `program` (the installed application) detached from the host: its own session,
    // standard streams on /dev/null, no inherited descriptors, so it never writes into the
    // browser's pipe and outlives the host. Call while the process has one thread.
    static void startDetached(const std::string& program);
    // Retries every `pause` until `wait` has passed since the call (a monotonic clock).
    static std::optional<int> waitFor(const std::string& socketPath, std::chrono::milliseconds wait,
                                      std::chrono::milliseconds pause);
};

}
