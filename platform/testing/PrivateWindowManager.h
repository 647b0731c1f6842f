#pragma once
#include <sys/types.h>

namespace morvel {

// openbox on the X server of $DISPLAY, for tests of how windows stack and take the keyboard; it
// stops when this goes. Windows shown before it manages the screen stay unmanaged: the constructor
// waits until it announces itself and publishes its stacking list, which openbox does once its
// start-up is done.
class PrivateWindowManager {
public:
    PrivateWindowManager();
    ~PrivateWindowManager();
    PrivateWindowManager(const PrivateWindowManager&) = delete;
    PrivateWindowManager& operator=(const PrivateWindowManager&) = delete;

    // False when openbox is not installed or did not take the screen within 30 s.
    bool started() const { return started_; }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

}
