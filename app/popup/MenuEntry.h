#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace morvel {

// One entry of a menu as the popup describes it; a presenter turns a list of them into a QMenu.
// Tests read the description.
struct MenuEntry {
    enum class Kind { action, info, separator, submenu };

    Kind kind = Kind::action;
    QString title;
    QString symbol;  // the symbol's name, or empty
    bool destructive = false;
    std::function<void()> action;    // action only
    std::vector<MenuEntry> entries;  // submenu only
    bool enabled = true;             // action only: false shows it greyed
    bool checked = false;            // action only: shows a checkmark

    static MenuEntry item(QString title, QString symbol, std::function<void()> action, bool destructive = false)
    {
        return {Kind::action, std::move(title), std::move(symbol), destructive, std::move(action), {}};
    }
    static MenuEntry info(QString text) { return {Kind::info, std::move(text), {}, false, {}, {}}; }
    static MenuEntry separator() { return {Kind::separator, {}, {}, false, {}, {}}; }
    static MenuEntry submenu(QString title, QString symbol, std::vector<MenuEntry> entries)
    {
        return {Kind::submenu, std::move(title), std::move(symbol), false, {}, std::move(entries)};
    }
};

using MenuSpec = std::vector<MenuEntry>;

}
