#pragma once
#include <functional>

namespace morvel {

// The session's requests to end the program (logout, `systemctl --user stop`, Ctrl+C), turned into
// a call on the main thread, so the stop sequence and the final saves run.
class QuitSignals {
public:
    virtual ~QuitSignals() = default;
    // `quit` is called with the signal's number, once per request.
    virtual void onQuit(std::function<void(int signal)> quit) = 0;
};

}
