// Another program holding a global shortcut: grabs the key with the given modifiers on the root
// window (in every Caps/Num Lock state), prints "held" and keeps the grab until it is killed.
//   hold_key <keysym name> <modifier>...   modifiers: ctrl super alt shift
#include <X11/Xlib.h>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[1]));
    unsigned mask = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "ctrl") == 0)
            mask |= ControlMask;
        else if (std::strcmp(argv[i], "super") == 0)
            mask |= Mod4Mask;
        else if (std::strcmp(argv[i], "alt") == 0)
            mask |= Mod1Mask;
        else if (std::strcmp(argv[i], "shift") == 0)
            mask |= ShiftMask;
    }
    for (const unsigned locks : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(display, key, mask | locks, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    std::puts("held");
    std::fflush(stdout);
    for (;;)
        pause();
}
