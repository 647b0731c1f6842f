#pragma once
#include <cstdint>
#include <set>
#include <string>

namespace morvel {

// The keys that paste in a program: Ctrl+V, and Ctrl+Shift+V in terminal emulators, where Ctrl+V
// is a control character for the shell. Terminals are known by their WM_CLASS.
struct PasteChord {
    static constexpr std::uint16_t keyV = 9;

    // Lower-case WM_CLASS instances and classes of terminal emulators.
    static const std::set<std::string>& terminals();
    static bool isTerminal(const std::string& wmClassInstance, const std::string& wmClassName);
    // HotkeyCombo::Modifier bits to hold with V.
    static std::uint64_t modifiers(const std::string& wmClassInstance, const std::string& wmClassName);
};

}
