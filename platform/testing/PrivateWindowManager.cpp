/*
 * Starts openbox as a tied child process and polls the root window until two properties show that
 * it manages the screen. The constructor opens an X connection of its own for the polling and
 * closes it before returning; the destructor ends the child and reaps it.
 */
#include "platform/testing/PrivateWindowManager.h"

#include "platform/testing/TiedChild.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace morvel {

namespace {
// Whether the root window has the property (any value).
bool hasProperty(Display* display, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for one 32-bit unit at most, since only the type matters: it stays None when the
    // property is absent.
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0, 1,
                                          False, AnyPropertyType, &type, &format, &count, &after, &data)
                           == Success
                       && type != None;
    if (data)
        XFree(data);
    return found;
}
}

PrivateWindowManager::PrivateWindowManager()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    pid_ = forkTiedChild();
    if (pid_ == 0) {
        execlp("openbox", "openbox", static_cast<char*>(nullptr));
        // Reached only when exec failed; _exit skips the exit handlers inherited from the test
        // program.
        _exit(127);
    }
    for (int attempt = 0; pid_ > 0 && attempt < 300; ++attempt) {
        // The child has ended, for example with 127, and is reaped here. Its id may be reused from
        // now on, so pid_ becomes -1 and the destructor signals nobody.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        if (hasProperty(display, "_NET_SUPPORTING_WM_CHECK") && hasProperty(display, "_NET_CLIENT_LIST_STACKING")) {
            started_ = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    XCloseDisplay(display);
}

PrivateWindowManager::~PrivateWindowManager()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

}
