#include "core/paste/PasteChord.h"

#include "core/base/Ascii.h"
#include "core/hotkeys/HotkeyCombo.h"

#include <algorithm>

namespace morvel {

const std::set<std::string>& PasteChord::terminals()
{
    static const std::set<std::string> names = {
        "xterm",
        "uxterm",
        "gnome-terminal",
        "gnome-terminal-server",
        "org.gnome.console",
        "kgx",
        "konsole",
        "xfce4-terminal",
        "terminator",
        "tilix",
        "com.gexperts.tilix",
        "alacritty",
        "kitty",
        "urxvt",
        "rxvt",
        "st",
        "st-256color",
        "lxterminal",
        "mate-terminal",
        "qterminal",
        "terminology",
        "sakura",
        "guake",
        "tilda",
        "org.wezfurlong.wezterm",
        "foot",
        "yakuake",
        "cool-retro-term",
        "eterm",
        "deepin-terminal",
        "io.elementary.terminal",
        "ptyxis",
        "blackbox",
    };
    return names;
}

namespace {
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), Ascii::lower);
    return text;
}
}

bool PasteChord::isTerminal(const std::string& wmClassInstance, const std::string& wmClassName)
{
    return terminals().contains(lowered(wmClassInstance)) || terminals().contains(lowered(wmClassName));
}

std::uint64_t PasteChord::modifiers(const std::string& wmClassInstance, const std::string& wmClassName)
{
    const std::uint64_t ctrl = HotkeyCombo::Modifier::ctrl;
    return isTerminal(wmClassInstance, wmClassName) ? ctrl | HotkeyCombo::Modifier::shift : ctrl;
}

}
