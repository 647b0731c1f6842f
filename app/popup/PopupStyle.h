#pragma once
#include "core/cards/Skin.h"

#include <QColor>
#include <optional>

namespace morvel {

// The popup's own colours by skin, beside the theme's: the look of a selected pill (and the
// "Done" chip), and the foreground of the notch banner. One table each.
struct PopupStyle {
    static QColor pillOnFill(Skin skin);
    static QColor pillOnText(Skin skin);
    // White at 0.55 where the cork board wants it instead of the theme's secondary text.
    static bool mutesInWhite(Skin skin) { return skin == Skin::corkBoard; }
    // Nothing: the scheme's primary colour (glass).
    static std::optional<QColor> notchBannerForeground(Skin skin);
};

}
