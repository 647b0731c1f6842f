#pragma once
#include "app/popup/MenuEntry.h"

#include <QIcon>
#include <QPointF>
#include <functional>

class QMenu;
class QWidget;

namespace morvel {

// Shows a menu description as a QMenu at a point of the screen. Titles are shown as written (an
// "&" stays an "&"), information lines are disabled entries, and an entry's action runs once the
// menu has closed, so that a prompt it opens gets the keyboard. Main thread only.
struct MenuPresenter {
    // The icon of a symbol name; empty for none.
    using Icons = std::function<QIcon(const QString& symbol)>;

    static void popup(const MenuSpec& menu, QPointF globalPosition, const Icons& icons = {});
    // The menu, for tests and screenshots; the caller owns it.
    static QMenu* build(const MenuSpec& menu, const Icons& icons = {}, QWidget* parent = nullptr);
};

}
