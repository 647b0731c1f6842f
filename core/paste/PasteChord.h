#pragma once
#include <cstdint>
#include <set>
#include <string>

namespace morvel {

// The keys that paste in a program: Ctrl+V; Ctrl+Shift+V in terminal emulators, where Ctrl+V is a
// control character for the shell; and Shift+Insert in xterm and rxvt, whose only paste key reads
// the primary selection, which then has to hold the clip too. Programs are known by WM_CLASS.
struct PasteChord {
    static constexpr std::uint16_t keyV = 9;
    static constexpr std::uint16_t keyInsert = 114;

    std::uint16_t keyCode = keyV;
    std::uint64_t modifiers = 0;  // HotkeyCombo::Modifier bits
    bool fromPrimary = false;

    bool operator==(const PasteChord&) const = default;

    // Lower-case WM_CLASS instances and classes.
    static const std::set<std::string>& terminals();
    static const std::set<std::string>& primaryTerminals();
    static PasteChord forWindow(const std::string& wmClassInstance, const std::string& wmClassName);
};

}
