#pragma once
#include <array>
#include <string_view>

namespace morvel {

// Words that texts written for another desktop use and that are false on a Linux desktop, with
// the words said here instead: the one table of them. Texts are written with the words on the
// right where they are written, so a text can be found by grep; the texts' test fails on any word
// on the left that reaches the user.
struct PlatformWord {
    std::string_view elsewhere;  // matched as a whole word, case as written
    std::string_view here;
    bool unit = false;  // a unit after a number ("60 pt")
};

struct PlatformWords {
    // More particular phrases come before the words they hold.
    static constexpr std::array<PlatformWord, 22> table{{
        {"Left of the notch", "Left of center"},
        {"Right of the notch", "Right of center"},
        {"Center, from the notch", "Center, from the top"},
        {"the screen with the notch", "the built-in screen"},
        {"Beside the notch", "Beside the center"},
        {"the notch", "the top of the screen"},
        {"notch", "the top of the screen"},
        {"Notch", "The top of the screen"},
        {"pt", "px", true},
        {"menu bar", "tray"},
        {"System Settings", "the system settings"},
        {"Apple Intelligence", "the on-device model"},
        {"your Mac", "this computer"},
        {"this Mac", "this computer"},
        {"Mac", "computer"},
        {"macOS", "Linux"},
        {"iCloud", "Sync"},
        {"Spotlight", "desktop search"},
        {"Finder", "the file manager"},
        {"Dock", "task bar"},
        {"\u2318", "Ctrl"},
        {"\u2325", "Alt"},
    }};
};

}
