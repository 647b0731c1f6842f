/*
 * Picks the paste shortcut for a window from its two WM_CLASS strings, compared in lower case with
 * two fixed sets. Terminals that paste from the primary selection are tested first, then the other
 * terminals, and an unknown program gets plain Ctrl+V.
 */
#include "core/paste/PasteChord.h"

#include "core/base/Ascii.h"
#include "core/hotkeys/HotkeyCombo.h"

#include <algorithm>

namespace morvel {

namespace {

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), Ascii::lower);
    return text;
}

bool either(const std::set<std::string>& names, const std::string& instance, const std::string& name)
{
    // One match is enough, so a known class counts even when the instance name is unfamiliar.
    return names.contains(lowered(instance)) || names.contains(lowered(name));
}

}

const std::set<std::string>& PasteChord::terminals()
{
    // Entries have to be lower case, because lookups lower only the window's strings. The set is
    // built on the first call and lives until exit, so the returned reference stays valid.
    static const std::set<std::string> names = {
        "gnome-terminal",
        "gnome-terminal-server",
        "org.gnome.console",
        "kgx",
        "org.gnome.ptyxis",
        "ptyxis",
        "konsole",
        "xfce4-terminal",
        "terminator",
        "tilix",
        "com.gexperts.tilix",
        "alacritty",
        "kitty",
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
        "blackbox",
        "com.raggesilver.blackbox",
    };
    return names;
}

const std::set<std::string>& PasteChord::primaryTerminals()
{
    static const std::set<std::string> names = {"xterm", "uxterm", "rxvt", "urxvt", "rxvt-unicode"};
    return names;
}

PasteChord PasteChord::forWindow(const std::string& wmClassInstance, const std::string& wmClassName)
{
    using Modifier = HotkeyCombo::Modifier;
    // "XTerm" is lowered to "xterm" and gets Shift+Insert; the true tells the caller to fill the
    // primary selection as well.
    if (either(primaryTerminals(), wmClassInstance, wmClassName))
        return {keyInsert, Modifier::shift, true};
    if (either(terminals(), wmClassInstance, wmClassName))
        return {keyV, Modifier::ctrl | Modifier::shift, false};
    return {keyV, Modifier::ctrl, false};
}

}
